/*
 * Checks the byte buffer behind the hex editor without a widget. Data is set as raw bytes and read
 * back as elements of 2 or 4 bytes, shown as hex digits with a caret on one digit and a half-open
 * selection of elements. Typing overwrites the digit under the caret; Delete removes the caret's
 * element or zeroes a selection; Copy, Insert and RemoveSelection move bytes. Optional change
 * marks flag elements that differ from the previous SetData or were edited, and they follow their
 * elements through removal and insertion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "monitor/core/CHexBuffer.h"

using namespace monitor;

namespace {

// Lays the words out in memory order, which Element reads back, so a test can state element values
// instead of bytes.
std::vector<uint8_t> Words32(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

std::vector<uint8_t> Words16(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> bytes(words.size() * 2);
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

class HexBufferTest : public ::testing::Test {
 protected:
  void Load(const std::vector<uint8_t>& bytes) { buffer.SetData(bytes.data(), bytes.size()); }
  CHexBuffer buffer;
};

TEST_F(HexBufferTest, TypingSevenOverTheFirstDigit) {
  buffer.SetElementSize(2);
  Load(Words16({0x1234, 0xABCD}));
  // The first digit is the most significant nibble: 0x1234 becomes 0x7234, and the caret steps to
  // digit 1.
  EXPECT_TRUE(buffer.TypeDigit('7'));
  EXPECT_EQ(buffer.Element(0), 0x7234u);
  EXPECT_EQ(buffer.GetCaret(), (CHexBuffer::Caret{0, 1}));
}

TEST_F(HexBufferTest, TypingRunsAcrossElementsInEitherCase) {
  buffer.SetElementSize(2);
  Load(Words16({0x0000, 0x0000}));
  // Digits are case-insensitive, and the caret runs from digit 3 of element 0 on to digit 0 of
  // element 1.
  for (char c : std::string("beEF1a")) EXPECT_TRUE(buffer.TypeDigit(c)) << c;
  EXPECT_EQ(buffer.Element(0), 0xBEEFu);
  EXPECT_EQ(buffer.Element(1), 0x1A00u);
  // Non-hex characters are refused and change nothing.
  EXPECT_FALSE(buffer.TypeDigit('g'));
  EXPECT_FALSE(buffer.TypeDigit(' '));
  EXPECT_EQ(buffer.Element(1), 0x1A00u);
  // The caret is on element 1, digit 2: the first f gives 0x1AF0, the second 0x1AFF, and the rest
  // overwrite the last digit again.
  for (int i = 0; i < 5; ++i) buffer.TypeDigit('f');
  EXPECT_EQ(buffer.Element(1), 0x1AFFu) << "the caret stops at the last digit";
}

TEST_F(HexBufferTest, TypingOnNoDataDoesNothing) {
  // With no data there is no digit to type over.
  EXPECT_FALSE(buffer.TypeDigit('1'));
  buffer.Delete();
  EXPECT_TRUE(buffer.Data().empty());
}

TEST_F(HexBufferTest, SameDataAgainLeavesNoMarkAChangedWordMarksOnlyItself) {
  buffer.EnableChangeMarks(true);
  const auto first = Words32({0x11111111, 0x22222222});
  Load(first);
  // Loading the same bytes twice compares equal element by element, so nothing is marked.
  Load(first);
  EXPECT_FALSE(buffer.Marked(0));
  EXPECT_FALSE(buffer.Marked(1));
  Load(Words32({0x11111111, 0x22222223}));
  EXPECT_FALSE(buffer.Marked(0));
  EXPECT_TRUE(buffer.Marked(1));
}

TEST_F(HexBufferTest, TypingMarksAndMarksOffMarksNothing) {
  Load(Words32({1, 2}));
  buffer.TypeDigit('5');
  EXPECT_FALSE(buffer.Marked(0)) << "marks are off";
  buffer.EnableChangeMarks(true);
  // Digit 7 is the last of a 4-byte element; element 1 holds 2, whose last digit is already 2.
  buffer.SetCaret(1, 7, false);
  buffer.TypeDigit('2');  // the same value typed over still counts
  EXPECT_TRUE(buffer.Marked(1));
  EXPECT_FALSE(buffer.Marked(0));
}

TEST_F(HexBufferTest, DeleteRemovesTheElementOrZeroesTheSelection) {
  Load(Words32({1, 2, 3, 4}));
  buffer.SetCaret(1, 3, false);
  // With no selection, Delete removes the caret's element, leaving {1, 3, 4}.
  buffer.Delete();
  ASSERT_EQ(buffer.ElementCount(), 3u);
  EXPECT_EQ(buffer.Element(1), 3u);
  // Select takes a half-open range, so elements 0 and 1 are zeroed and kept.
  buffer.Select(0, 2);
  buffer.Delete();
  ASSERT_EQ(buffer.ElementCount(), 3u);
  EXPECT_EQ(buffer.Element(0), 0u);
  EXPECT_EQ(buffer.Element(1), 0u);
  EXPECT_EQ(buffer.Element(2), 4u);
  buffer.SetCaret(2, 0, false);
  // Three deletes empty the buffer, so after each one the caret must land on an element that still
  // exists; the fourth has nothing to remove.
  buffer.Delete();
  buffer.Delete();
  buffer.Delete();
  buffer.Delete();
  EXPECT_EQ(buffer.ElementCount(), 0u);
}

TEST_F(HexBufferTest, CopyGivesTextAndBinary) {
  Load(Words32({0x00000001, 0x12345678, 0xFFFFFFFF}));
  buffer.Select(0, 2);
  const auto copy = buffer.Copy();
  // Each element is written as 8 hex digits and a space; binary is the selected bytes unchanged.
  EXPECT_EQ(copy.text, "00000001 12345678 ");
  EXPECT_EQ(copy.binary, Words32({0x00000001, 0x12345678}));
  buffer.SetElementSize(2);
  // At element size 2 the same bytes are 6 elements; elements 2 and 3 hold the halves of the
  // second word, read back as 5678 then 1234.
  buffer.Select(2, 4);
  EXPECT_EQ(buffer.Copy().text, "5678 1234 ");
  buffer.Select(1, 1);
  // An empty selection copies nothing.
  EXPECT_TRUE(buffer.Copy().text.empty());
}

TEST_F(HexBufferTest, CutRemovesAndInsertGrowsAtTheSelectionStart) {
  Load(Words32({1, 2, 3, 4}));
  buffer.Select(1, 3);
  const auto cut = buffer.Copy();
  // Removes elements 1 and 2, values 2 and 3, leaving {1, 4}.
  buffer.RemoveSelection();
  EXPECT_EQ(buffer.Data(), Words32({1, 4}));
  buffer.SetCaret(0, 0, false);
  // Insert at the caret puts the cut elements before element 0.
  buffer.Insert(cut.binary);
  EXPECT_EQ(buffer.Data(), Words32({2, 3, 1, 4}));
  buffer.Select(1, 3);
  buffer.Insert(Words32({9}));
  EXPECT_EQ(buffer.Data(), Words32({2, 9, 3, 1, 4})) << "inserted before the selection, nothing replaced";
}

TEST_F(HexBufferTest, APartialElementIsFilledUpSoLaterElementsKeepTheirPlace) {
  Load(Words32({0x11111111, 0x22222222}));
  buffer.SetCaret(1, 0, false);
  // Three bytes are padded with a zero byte to a whole element, so 'A' 'B' 'C' read back as
  // 0x00434241, and the old element 1 moves intact to 2.
  buffer.Insert({'A', 'B', 'C'});
  ASSERT_EQ(buffer.ElementCount(), 3u);
  EXPECT_EQ(buffer.Element(1), 0x00434241u);
  EXPECT_EQ(buffer.Element(2), 0x22222222u);
}

TEST_F(HexBufferTest, InsertedElementsCarryMarksAndMarksFollowRemoval) {
  buffer.EnableChangeMarks(true);
  Load(Words32({1, 2, 3}));
  // Only element 1 differs between the two loads, 2 against 5.
  Load(Words32({1, 5, 3}));
  ASSERT_TRUE(buffer.Marked(1));
  buffer.SetCaret(0, 0, false);
  buffer.Delete();
  EXPECT_TRUE(buffer.Marked(0)) << "the mark moved with its element";
  EXPECT_FALSE(buffer.Marked(1));
  buffer.SetCaret(1, 0, false);
  // Inserted elements are marked as changed; the old element 3, now at 2, stays unmarked.
  buffer.Insert(Words32({7}));
  EXPECT_TRUE(buffer.Marked(1));
  EXPECT_FALSE(buffer.Marked(2));
}

TEST_F(HexBufferTest, CaretAndSelectionByMoves) {
  Load(std::vector<uint8_t>(64, 0));  // 16 elements of 4 bytes
  // Each 4-byte element has 8 digits, so 9 digits on from 0,0 is element 1, digit 1.
  buffer.MoveDigits(9, false);
  EXPECT_EQ(buffer.GetCaret(), (CHexBuffer::Caret{1, 1}));
  // Extending keeps element 1 as the anchor and selects through the caret's element 5: half-open
  // 1..6.
  buffer.MoveElements(4, true);
  EXPECT_EQ(buffer.SelectionFirst(), 1u);
  EXPECT_EQ(buffer.SelectionLast(), 6u);
  // Moving back past the anchor to element 0 selects from 0 through the anchor: 0..2.
  buffer.MoveElements(-5, true);
  EXPECT_EQ(buffer.SelectionFirst(), 0u);
  EXPECT_EQ(buffer.SelectionLast(), 2u);
  // Moves clamp to the first and last digit, and a move without extend drops the selection.
  buffer.MoveDigits(-100, false);
  EXPECT_EQ(buffer.GetCaret(), (CHexBuffer::Caret{0, 0}));
  EXPECT_FALSE(buffer.HasSelection());
  buffer.MoveDigits(1000, false);
  EXPECT_EQ(buffer.GetCaret(), (CHexBuffer::Caret{15, 7}));
  buffer.SelectAll();
  // SelectAll ends one past the last element, at 16.
  EXPECT_EQ(buffer.SelectionLast(), 16u);
}

TEST_F(HexBufferTest, ElementSizeChangesKeepTheBytes) {
  Load(Words32({0x12345678}));
  // A size of 3 is refused; the 4-byte word at size 2 becomes two elements.
  EXPECT_FALSE(buffer.SetElementSize(3));
  ASSERT_TRUE(buffer.SetElementSize(2));
  ASSERT_EQ(buffer.ElementCount(), 2u);
  EXPECT_EQ(buffer.Element(0), 0x5678u);
  EXPECT_EQ(buffer.Element(1), 0x1234u);
  const std::vector<uint8_t> odd{1, 2, 3};
  buffer.SetData(odd.data(), odd.size());
  // Three bytes at size 2 make one whole element.
  EXPECT_EQ(buffer.ElementCount(), 1u);
  EXPECT_EQ(buffer.Data().size(), 3u) << "the odd byte is kept, only not shown";
}

}  // namespace
