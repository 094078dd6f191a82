/*
 * Implements the hex editor's data model over one byte vector, read and written as 2- or 4-byte
 * elements with memcpy in host byte order. Every value edit goes through SetElement and then Mark,
 * so the change flags follow the edited elements. Caret moves all end in SetCaret, which clamps
 * the caret into the data and rebuilds the selection from the anchor. RemoveSelection and Insert
 * keep marks_ the same length as the element count before placing the caret again. SetData and
 * SetElementSize reset the cursor, because old positions may no longer exist.
 */
#include "monitor/core/CHexBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace monitor {

// index must be below ElementCount(); memcpy reads the bytes without needing them to be aligned.
uint32_t CHexBuffer::Element(size_t index) const {
  if (size_ == 2) {
    uint16_t v;
    std::memcpy(&v, &data_[index * 2], 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, &data_[index * 4], 4);
  return v;
}

// With 2-byte elements only the low 16 bits are stored: 0x12345 becomes 0x2345.
void CHexBuffer::SetElement(size_t index, uint32_t value) {
  if (size_ == 2) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(&data_[index * 2], &v, 2);
  } else {
    std::memcpy(&data_[index * 4], &value, 4);
  }
}

void CHexBuffer::ResetCursor() {
  caret_ = {};
  anchor_ = selFirst_ = selLast_ = 0;
}

// marks_ can be shorter than the element count, so it is grown before the flag is set.
void CHexBuffer::Mark(size_t index) {
  if (!marksOn_) return;
  if (marks_.size() < ElementCount()) marks_.resize(ElementCount(), false);
  marks_[index] = true;
}

void CHexBuffer::SetData(const uint8_t* bytes, size_t length) {
  // The old bytes are moved aside first so they can be compared with the new ones.
  std::vector<uint8_t> previous = std::move(data_);
  data_.assign(bytes, bytes + length);
  marks_.assign(ElementCount(), false);
  if (marksOn_) {
    // Only elements that existed before can have changed.
    const size_t common = std::min(previous.size(), data_.size()) / size_;
    for (size_t i = 0; i < common; ++i)
      marks_[i] = std::memcmp(&previous[i * size_], &data_[i * size_], size_) != 0;
  }
  ResetCursor();
}

bool CHexBuffer::SetElementSize(int bytes) {
  if (bytes != 2 && bytes != 4) return false;
  // Element boundaries move with the size, so the old marks and caret no longer fit.
  size_ = bytes;
  marks_.assign(ElementCount(), false);
  ResetCursor();
  return true;
}

void CHexBuffer::EnableChangeMarks(bool on) {
  marksOn_ = on;
  marks_.assign(ElementCount(), false);
}

// With no data the caret is held at element 0.
void CHexBuffer::SetCaret(size_t element, int digit, bool extend) {
  caret_.element = std::min(element, LastCaretElement());
  caret_.digit = std::clamp(digit, 0, DigitsPerElement() - 1);
  if (!extend) {
    anchor_ = selFirst_ = selLast_ = caret_.element;
    return;
  }
  // From the anchor's element to the caret's, both included.
  selFirst_ = std::min(anchor_, caret_.element);
  // selLast_ is exclusive, hence the +1: anchor 5 and caret 2 select [2, 6). The cap at
  // ElementCount keeps the selection empty when there is no data.
  selLast_ = std::min(std::max(anchor_, caret_.element) + 1, ElementCount());
}

// The caret is treated as one flat digit position. With 4-byte elements (8 digits), element 1
// digit 7 plus 1 gives position 16, which is element 2 digit 0.
void CHexBuffer::MoveDigits(long delta, bool extend) {
  const long digits = DigitsPerElement();
  const long position = static_cast<long>(caret_.element) * digits + caret_.digit + delta;
  const long last = static_cast<long>(LastCaretElement()) * digits + digits - 1;
  const long held = std::clamp(position, 0L, std::max(0L, last));
  SetCaret(static_cast<size_t>(held / digits), static_cast<int>(held % digits), extend);
}

// The digit stays where it was; only the element moves, clamped to the data.
void CHexBuffer::MoveElements(long delta, bool extend) {
  const long target = std::clamp(static_cast<long>(caret_.element) + delta, 0L, static_cast<long>(LastCaretElement()));
  SetCaret(static_cast<size_t>(target), caret_.digit, extend);
}

// Both ends are clamped so that first <= last <= ElementCount(). The caret goes to first at digit
// 0, and an empty selection at the end is pulled back onto the last element.
void CHexBuffer::Select(size_t first, size_t last) {
  last = std::min(last, ElementCount());
  first = std::min(first, last);
  anchor_ = selFirst_ = first;
  selLast_ = last;
  caret_ = {first == last ? std::min(first, LastCaretElement()) : first, 0};
}

// Digit 0 is the most significant. Example: 2-byte element 0x1234, caret digit 1, typing 'a' gives
// shift 8, so 0x1234 becomes 0x1034 and then 0x1A34.
bool CHexBuffer::TypeDigit(char c) {
  if (!std::isxdigit(static_cast<unsigned char>(c)) || ElementCount() == 0) return false;
  const uint32_t nibble = static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  const int shift = (DigitsPerElement() - 1 - caret_.digit) * 4;
  const uint32_t value = (Element(caret_.element) & ~(0xFu << shift)) | (nibble << shift);
  SetElement(caret_.element, value);
  Mark(caret_.element);
  // The caret moves on one digit and the selection is dropped.
  MoveDigits(1, false);
  return true;
}

// Zeroes the elements in place, so the element count does not change.
void CHexBuffer::ClearSelection() {
  for (size_t i = SelectionFirst(); i < SelectionLast(); ++i) {
    SetElement(i, 0);
    Mark(i);
  }
}

// A selection is zeroed, not removed. Without one, the caret's element is selected and taken out
// of the data.
void CHexBuffer::Delete() {
  if (HasSelection()) return ClearSelection();
  if (ElementCount() == 0) return;
  Select(caret_.element, caret_.element + 1);
  RemoveSelection();
}

// binary holds the raw host-order bytes. text holds e.g. "1A34 00FF " for two 2-byte elements,
// with a trailing blank.
CHexBuffer::ClipboardData CHexBuffer::Copy() const {
  ClipboardData out;
  const size_t first = SelectionFirst(), last = SelectionLast();
  out.binary.assign(data_.begin() + static_cast<long>(first * size_), data_.begin() + static_cast<long>(last * size_));
  char digits[16];
  for (size_t i = first; i < last; ++i) {
    std::snprintf(digits, sizeof digits, size_ == 2 ? "%04X " : "%08X ", Element(i));
    out.text += digits;
  }
  return out;
}

void CHexBuffer::RemoveSelection() {
  const size_t first = SelectionFirst(), last = SelectionLast();
  if (first == last) return;
  data_.erase(data_.begin() + static_cast<long>(first * size_), data_.begin() + static_cast<long>(last * size_));
  // marks_ is erased only when it covers the range; the resize then makes it match the new element
  // count.
  if (marks_.size() >= last) marks_.erase(marks_.begin() + static_cast<long>(first), marks_.begin() + static_cast<long>(last));
  marks_.resize(ElementCount(), false);
  Select(first, first);
}

void CHexBuffer::Insert(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  // The new bytes go in before the selection, which itself stays in the data.
  const size_t at = HasSelection() ? SelectionFirst() : std::min(caret_.element, ElementCount());
  std::vector<uint8_t> padded = bytes;
  // Rounds up to whole elements: 5 bytes with 4-byte elements become 8 bytes, which is 2 elements.
  padded.resize((bytes.size() + size_ - 1) / size_ * size_, 0);
  const size_t count = padded.size() / size_;
  data_.insert(data_.begin() + static_cast<long>(at * size_), padded.begin(), padded.end());
  // marks_ is brought to the old element count, then one flag per new element is inserted, set
  // when marks are on so inserted elements show as changed.
  marks_.resize(ElementCount() - count, false);
  marks_.insert(marks_.begin() + static_cast<long>(std::min(at, marks_.size())), count, marksOn_);
  // The caret lands on the first element after the inserted block, clamped to the data.
  SetCaret(std::min(at + count, LastCaretElement()), 0, false);
}

}  // namespace monitor
