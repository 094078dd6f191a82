// The page "Доступ к DSP" on a started board: single and block access, the
// "+" box, the length with its up-down and buffer, bad numbers, the window
// the page maps again when it is shown.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>

#include "monitor/core/CHexEdit.h"
#include "monitor/core/DspAccess.h"
#include "monitor/pages/CDspAccessPage.h"
#include "tests/monitor/DspPageRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

using Page = CDspAccessPage;

// Every test starts on a started board. Editor() returns the hex editor's buffer, which holds the
// bytes a block read fills and a block write sends.
class DspAccessPageTest : public DspPageTest<CDspAccessPage> {
 protected:
  void SetUp() override { Start(); }
  const CHexBuffer& Editor() const { return page_.HexEditor()->Buffer(); }
};

// Length 8 with 4-byte elements gives 32 zero bytes. The up-down runs from 1 to 0x40000.
TEST_F(DspAccessPageTest, StartsWithItsFieldsAndEightZeroWords) {
  EXPECT_EQ(Text(Page::kAddress), "0x00000000");
  EXPECT_EQ(Text(Page::kData), "0x00000000");
  EXPECT_EQ(Text(Page::kBlockAddress), "0x00000000");
  EXPECT_EQ(Text(Page::kLength), "8");
  EXPECT_FALSE(page_.IsItemChecked(Page::kIncrement));
  EXPECT_EQ(page_.LengthUpDown()->value(), 8);
  EXPECT_EQ(page_.LengthUpDown()->minimum(), 1);
  EXPECT_EQ(page_.LengthUpDown()->maximum(), 0x40000);
  EXPECT_EQ(Editor().ElementSize(), 4);
  EXPECT_EQ(Editor().Data(), std::vector<uint8_t>(32, 0));
}

// After a write the address field is shown again as eight hex digits. Decimal "260" is 0x104.
// Reading at 0x01800000 goes through the register view, so the window base stays at 0.
TEST_F(DspAccessPageTest, WriteAndReadOneWord) {
  Type(Page::kAddress, "0x104");
  Type(Page::kData, "0xCAFEF00D");
  Click(Page::kWrite);
  EXPECT_EQ(DspWord(0x104), 0xCAFEF00Du);
  EXPECT_EQ(Text(Page::kAddress), "0x00000104");
  Type(Page::kData, "0");
  Type(Page::kAddress, "260");  // the same address in decimal
  Click(Page::kRead);
  EXPECT_EQ(Text(Page::kData), "0xCAFEF00D");
  Type(Page::kAddress, "0x01800000");
  Click(Page::kRead);
  EXPECT_EQ(device_->m_windowBase, 0u) << "the register view does not move the window";
  EXPECT_EQ(Text(Page::kData), QString::asprintf("0x%08X", DspWord(0x01800000)).toStdString());
}

// Without "+" every element is read from the start address, so all eight hold 0xA0.
TEST_F(DspAccessPageTest, BlockReadWithAndWithoutPlus) {
  for (uint32_t i = 0; i < 8; ++i) device_->WriteDsp(0x100 + 4 * i, 0xA0 + i);
  Type(Page::kBlockAddress, "0x100");
  page_.CheckItem(Page::kIncrement, true);
  Click(Page::kBlockRead);
  ASSERT_EQ(Editor().ElementCount(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Editor().Element(i), 0xA0 + i);
  page_.CheckItem(Page::kIncrement, false);
  Click(Page::kBlockRead);
  ASSERT_EQ(Editor().ElementCount(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Editor().Element(i), 0xA0u) << "eight reads of one address";
}

// Addresses from 0x60000000 are read 16 bits at a time: eight elements make 16 bytes, and the
// window moves to kEmifbCe0Base.
TEST_F(DspAccessPageTest, TheExternalBusIsReadInSixteenBitElements) {
  Type(Page::kBlockAddress, "0x60000000");
  page_.CheckItem(Page::kIncrement, true);
  Click(Page::kBlockRead);
  EXPECT_EQ(Editor().ElementSize(), 2);
  EXPECT_EQ(Editor().Data().size(), 16u);
  EXPECT_EQ(device_->m_windowBase, boardmap::kEmifbCe0Base);
}

// The typed length of 4 limits the write to the editor's first four words and is also taken by the
// up-down.
TEST_F(DspAccessPageTest, BlockWriteTakesTheEditorsWords) {
  const uint32_t words[4] = {1, 2, 3, 4};
  page_.HexEditor()->SetData(words, sizeof words);
  Type(Page::kBlockAddress, "0x300");
  Type(Page::kLength, "4");
  page_.CheckItem(Page::kIncrement, true);
  Click(Page::kBlockWrite);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(DspWord(0x300 + 4 * i), i + 1);
  EXPECT_EQ(page_.LengthUpDown()->value(), 4);
}

// The 16-bit read leaves 16 bytes in the editor. A block write to a 32-bit address sends them as
// four words, 0x400 to 0x40C, and leaves 0x410 untouched.
TEST_F(DspAccessPageTest, AfterASixteenBitReadABlockWriteStaysInsideTheEditor) {
  for (uint32_t i = 0; i < 8; ++i) device_->WriteDsp(0x400 + 4 * i, 0xEEEEEEEE);
  Type(Page::kBlockAddress, "0x60000000");
  Click(Page::kBlockRead);  // 8 x 2 bytes in the editor
  Type(Page::kBlockAddress, "0x400");
  page_.CheckItem(Page::kIncrement, true);
  Click(Page::kBlockWrite);
  EXPECT_NE(DspWord(0x40C), 0xEEEEEEEEu) << "16 bytes make four words";
  EXPECT_EQ(DspWord(0x410), 0xEEEEEEEEu) << "nothing past the editor's contents";
}

// Lowering the up-down to 4 cuts the editor to four elements. Typing 8 and pressing Return grows
// it back, keeping those four and zero-filling the rest.
TEST_F(DspAccessPageTest, LengthEightFourEightKeepsThenZeroFills) {
  const uint32_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  page_.HexEditor()->SetData(words, sizeof words);
  page_.LengthUpDown()->setValue(4);
  EXPECT_EQ(Text(Page::kLength), "4");
  ASSERT_EQ(Editor().ElementCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Editor().Element(i), i + 1);
  Type(Page::kLength, "8");
  page_.FocusItem(Page::kLength);
  QTest::keyClick(page_.Item(Page::kLength), Qt::Key_Return);
  ASSERT_EQ(Editor().ElementCount(), 8u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Editor().Element(i), i + 1);
  for (uint32_t i = 4; i < 8; ++i) EXPECT_EQ(Editor().Element(i), 0u);
  EXPECT_EQ(page_.LengthUpDown()->value(), 8);
}

// Growing the page by 80 × 60 moves only the editor's bottom edge: top-left and width stay, and
// the height gains 60.
TEST_F(DspAccessPageTest, TheEditorFollowsThePagesBottomAndKeepsItsWidth) {
  const QRect before = page_.HexEditor()->geometry();
  PlacePage(&page_, QRect(QPoint(0, 0), page_.size() + QSize(80, 60)));
  const QRect after = page_.HexEditor()->geometry();
  EXPECT_EQ(after.topLeft(), before.topLeft());
  EXPECT_EQ(after.width(), before.width());
  EXPECT_EQ(after.height(), before.height() + 60);
}

// One refused input: the field, the text typed into it, the button pressed, and the part of the
// message that states the allowed range.
struct BadField {
  uint32_t field;
  const char* text;
  uint32_t button;
  const char* bounds;
};

// Prints a case as its field id and typed text, so a failure names the input.
void PrintTo(const BadField& c, std::ostream* os) { *os << c.field << " \"" << c.text << '"'; }

class DspAccessPageBadInput : public DspAccessPageTest, public testing::WithParamInterface<BadField> {};

// A refused number must raise message 10004 exactly once, with the stop icon and the bounds. It
// must leave the window base, the editor's bytes and the typed text as they were.
TEST_P(DspAccessPageBadInput, IsRefusedWithTheBoundsAndTouchesNothing) {
  const BadField& c = GetParam();
  const uint32_t before = device_->m_windowBase;
  const std::vector<uint8_t> contents = Editor().Data();
  Type(c.field, c.text);
  Click(c.button);
  ASSERT_EQ(Messages(10004), 1u);
  const auto& box = shell_.messageBoxes.back();
  EXPECT_NE(box.text.find(c.bounds), std::string::npos) << box.text;
  EXPECT_TRUE(box.flags & ui::kMbIconStop);
  EXPECT_EQ(device_->m_windowBase, before) << "nothing was accessed";
  EXPECT_EQ(Editor().Data(), contents);
  EXPECT_EQ(Text(c.field), c.text) << "the field keeps what the user typed";
}

// These bounds match the up-down's range of 1 to 0x40000 and a full 32-bit word.
constexpr char kLengthBounds[] = "от 0x00000001 до 0x00040000";
constexpr char kWordBounds[] = "от 0x00000000 до 0xFFFFFFFF";

// The cases are: just below and just above the length range, a negative length, an empty length,
// "0x" with no digits, plain text, and values past 32 bits (0x1234567890ABCDEF and 4294967296). A
// negative data word is refused too.
INSTANTIATE_TEST_SUITE_P(
    Fields, DspAccessPageBadInput,
    testing::Values(BadField{Page::kLength, "0", Page::kBlockRead, kLengthBounds},
                    BadField{Page::kLength, "0x40001", Page::kBlockRead, kLengthBounds},
                    BadField{Page::kLength, "-1", Page::kBlockWrite, kLengthBounds},
                    BadField{Page::kLength, "", Page::kBlockRead, kLengthBounds},
                    BadField{Page::kBlockAddress, "0x", Page::kBlockRead, kWordBounds},
                    BadField{Page::kBlockAddress, "text", Page::kBlockWrite, kWordBounds},
                    BadField{Page::kAddress, "0x1234567890ABCDEF", Page::kRead, kWordBounds},
                    BadField{Page::kAddress, "4294967296", Page::kWrite, kWordBounds},
                    BadField{Page::kData, "-5", Page::kWrite, kWordBounds}));

// Reading 0x00400010 maps the window at 0x00400000. After another page remaps and then unmaps the
// window, showing this page again maps the base it used last.
TEST_F(DspAccessPageTest, ShowingThePageMapsTheWindowItUsedLast) {
  Type(Page::kAddress, "0x00400010");
  Click(Page::kRead);
  page_.OnKillActive();
  device_->MapWindow(boardmap::kEmifbCe0Base);  // another page moved it meanwhile
  device_->UnmapWindow();
  page_.OnSetActive();
  EXPECT_EQ(device_->m_windowBase, 0x00400000u);
}

}  // namespace
}  // namespace monitor_test
