#pragma once
// The data side of the hex editor: a copy of a block of 16- or 32-bit
// elements in host byte order, the caret (element and hex digit), the
// selection, the change marks, and every edit the control offers. Knows
// nothing of windows, so it is tested on its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace monitor {

class CHexBuffer {
 public:
  struct Caret {
    size_t element = 0;
    int digit = 0;  // 0 = the leftmost (most significant) digit
    bool operator==(const Caret&) const = default;
  };

  // What a copy puts on the clipboard.
  struct ClipboardData {
    std::vector<uint8_t> binary;  // the "BinaryData" format: the elements' raw bytes
    std::string text;             // each element as 4 or 8 uppercase hex digits and a blank
  };

  // Copies the bytes; with change marks on, marks every element that differs
  // from the data loaded before. Caret and selection go to the start.
  void SetData(const uint8_t* bytes, size_t length);
  const std::vector<uint8_t>& Data() const { return data_; }

  // 2 or 4; anything else is refused. Marks are cleared, caret to the start.
  bool SetElementSize(int bytes);
  int ElementSize() const { return size_; }
  int DigitsPerElement() const { return size_ * 2; }
  size_t ElementCount() const { return data_.size() / size_; }
  uint32_t Element(size_t index) const;

  void EnableChangeMarks(bool on);
  bool ChangeMarksEnabled() const { return marksOn_; }
  bool Marked(size_t index) const { return marksOn_ && index < marks_.size() && marks_[index]; }

  Caret GetCaret() const { return caret_; }
  // Places the caret (held inside the data). extend selects from the anchor's
  // element to the caret's, both included; otherwise the caret's element
  // becomes the anchor and the selection is emptied.
  void SetCaret(size_t element, int digit, bool extend);
  void MoveDigits(long delta, bool extend);
  void MoveElements(long delta, bool extend);
  // Selection [first, last) of elements; empty when first == last.
  size_t SelectionFirst() const { return selFirst_; }
  size_t SelectionLast() const { return selLast_; }
  bool HasSelection() const { return selFirst_ != selLast_; }
  void Select(size_t first, size_t last);
  void SelectAll() { Select(0, ElementCount()); }

  // A hex digit (either case) replaces the digit under the caret, which moves
  // on by one digit. False for anything else or when there is no data.
  bool TypeDigit(char c);
  // Removes the element under the caret when nothing is selected, otherwise
  // sets the selected elements to 0.
  void Delete();
  // Sets the selected elements to 0.
  void ClearSelection();
  ClipboardData Copy() const;
  // Removes the selected elements.
  void RemoveSelection();
  // Inserts bytes at the selection start (or the caret). A tail that is not a
  // whole element is filled up with zero bytes so the elements after the
  // insertion keep their alignment.
  void Insert(const std::vector<uint8_t>& bytes);

 private:
  void SetElement(size_t index, uint32_t value);
  void ResetCursor();
  void Mark(size_t index);
  size_t LastCaretElement() const { return ElementCount() == 0 ? 0 : ElementCount() - 1; }

  std::vector<uint8_t> data_;
  int size_ = 4;
  bool marksOn_ = false;
  std::vector<bool> marks_;
  Caret caret_;
  size_t anchor_ = 0;  // where a selection by keys or mouse started
  size_t selFirst_ = 0;
  size_t selLast_ = 0;
};

}  // namespace monitor
