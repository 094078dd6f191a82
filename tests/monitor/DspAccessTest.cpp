// Single words and blocks at any DSP address through the board facade: the
// three address classes, moving the window, and failures that must not touch
// anything (a window that did not map, a view that is gone).
#include <gtest/gtest.h>

#include "common/Status.h"
#include "common/BoardMap.h"
#include "monitor/core/DspAccess.h"
#include "monitor/core/DspBlock.h"
#include "platform/io/kestrel_io.h"
#include "platform/kernel/Faults.h"
#include "tests/monitor/BoardDeviceTestAccess.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

// Each test starts with the window mapped at DSP address 0. TearDown clears injected faults before
// unmapping, so a fault a test left armed cannot hit the unmap.
class DspAccessTest : public MonitorTest {
 protected:
  void SetUp() override {
    Boot();
    device_ = &Open();
    ASSERT_GE(device_->MapWindow(0), 0);
  }
  void TearDown() override {
    kernel::ClearFaults();
    device_->UnmapWindow();
    MonitorTest::TearDown();
  }
  // Reads the board model's DSP bus directly, past the facade, to see what a 16-bit access really
  // stored.
  uint16_t DspHalf(uint32_t address) {
    return static_cast<uint16_t>(BoardOf(0).GetDspBus().Read(address, bus::Width::Half));
  }
  CBoardDevice* device_ = nullptr;
};

// The window shows [base, base + 4 MB): a range is shown only whole.
TEST_F(DspAccessTest, HostAddressesOnlyForRangesTheWindowShowsWhole) {
  constexpr uint32_t kEnd = boardmap::kWindowSize;
  struct Case {
    uint32_t address, bytes;
    bool shown;
  };
  // The refused cases are: a range crossing the end by 2 bytes, a range starting at the end, one
  // byte too many, and two ranges whose end passes 2^32 (4 + 0xFFFFFFFF and 0xFFFFFFFC + 8). Those
  // last two must be refused, not wrapped to a small offset.
  for (const Case& c : {Case{0, 4, true}, Case{kEnd - 4, 4, true}, Case{kEnd - 2, 4, false}, Case{kEnd, 1, false},
                        Case{0, kEnd, true}, Case{0, kEnd + 1, false}, Case{4, 0xFFFFFFFF, false},
                        Case{0xFFFFFFFC, 8, false}}) {
    volatile char* at = device_->HostAddress(c.address, c.bytes);
    EXPECT_EQ(at != nullptr, c.shown) << std::hex << c.address << " + " << c.bytes;
    if (at != nullptr) {
      // With the base at 0, a shown address is the window pointer plus the DSP address.
      EXPECT_EQ(at, static_cast<volatile char*>(device_->m_pWindow) + c.address);
    }
  }
  // Once the window is at 0x00400000, addresses below that base are not shown.
  ASSERT_TRUE(device_->MapWindowAt(0x00400000));
  EXPECT_EQ(device_->HostAddress(0x003FFFFC, 4), nullptr) << "below the window's base";
  EXPECT_NE(device_->HostAddress(0x00400000, 4), nullptr);
  device_->UnmapWindow();
  EXPECT_EQ(device_->HostAddress(0x00400000, 4), nullptr) << "nothing is shown after an unmap";
}

// The write, read and block calls return S_OK inside the window and E_FAIL otherwise. A refusal
// leaves both the board and the caller's variables unchanged.
TEST_F(DspAccessTest, TypedWindowAccessesReachTheDspAndRefuseWhatIsNotShown) {
  ASSERT_EQ(device_->WindowWrite32(0x300, 0xCAFEF00D), S_OK);
  EXPECT_EQ(DspWord(0x300), 0xCAFEF00Du);
  ASSERT_EQ(device_->WindowWrite16(0x306, 0xBEEF), S_OK);
  EXPECT_EQ(DspHalf(0x306), 0xBEEF);
  uint32_t word = 0;
  uint16_t half = 0;
  EXPECT_EQ(device_->WindowRead32(0x300, &word), S_OK);
  EXPECT_EQ(word, 0xCAFEF00Du);
  EXPECT_EQ(device_->WindowRead16(0x306, &half), S_OK);
  EXPECT_EQ(half, 0xBEEF);
  const uint32_t block[3] = {1, 2, 3};
  ASSERT_EQ(device_->WindowWriteBlock(0x310, block, sizeof block), S_OK);
  uint32_t back[3] = {};
  ASSERT_EQ(device_->WindowReadBlock(0x310, back, sizeof back), S_OK);
  EXPECT_EQ(back[2], 3u);
  EXPECT_EQ(DspWord(0x318), 3u);

  constexpr uint32_t kLast = boardmap::kWindowSize - 4;
  const uint32_t lastWord = DspWord(kLast);
  // Twelve bytes from the last word run 8 bytes past the end. The whole block is refused,
  // including its first word, which would have fit.
  EXPECT_EQ(device_->WindowWriteBlock(kLast, block, sizeof block), E_FAIL) << "a block past the window's end";
  EXPECT_EQ(DspWord(kLast), lastWord) << "nothing of it was written";
  device_->UnmapWindow();
  word = 0x12345678;
  half = 0x1234;
  EXPECT_EQ(device_->WindowRead32(0x300, &word), E_FAIL);
  EXPECT_EQ(device_->WindowRead16(0x306, &half), E_FAIL);
  EXPECT_EQ(word, 0x12345678u) << "a refused read leaves the value";
  EXPECT_EQ(half, 0x1234);
  EXPECT_EQ(device_->WindowWrite32(0x300, 0), E_FAIL);
  EXPECT_EQ(device_->WindowReadBlock(0x310, back, sizeof back), E_FAIL);
  EXPECT_EQ(DspWord(0x300), 0xCAFEF00Du) << "an unmapped window writes nothing";
}

// Addresses 0x01800000–0x01FFFFFF are read through the register view but written through the
// window. Addresses 0x60000000–0x6FFFFFFF use 16-bit window accesses both ways. Everything else
// listed uses 32-bit window accesses.
TEST(DspAddressClasses, PathsByAddress) {
  using monitor::DspPath;
  struct Case {
    uint32_t address;
    DspPath read, write;
  };
  for (const Case& c : {Case{0x00000000, DspPath::kWindow32, DspPath::kWindow32},
                        Case{0x017FFFFC, DspPath::kWindow32, DspPath::kWindow32},
                        Case{0x01800000, DspPath::kRegisterView, DspPath::kWindow32},
                        Case{0x01FFFFFF, DspPath::kRegisterView, DspPath::kWindow32},
                        Case{0x02000000, DspPath::kWindow32, DspPath::kWindow32},
                        Case{0x5FFFFFFC, DspPath::kWindow32, DspPath::kWindow32},
                        Case{0x60000000, DspPath::kWindow16, DspPath::kWindow16},
                        Case{0x6FFFFFFE, DspPath::kWindow16, DspPath::kWindow16},
                        Case{0x70000000, DspPath::kWindow32, DspPath::kWindow32}}) {
    EXPECT_EQ(monitor::ReadPath(c.address), c.read) << std::hex << c.address;
    EXPECT_EQ(monitor::WritePath(c.address), c.write) << std::hex << c.address;
  }
}

// Register reads round down to a word, so 0x01B00003 reads 0x01B00000, and they never move the
// window from base 0.
TEST_F(DspAccessTest, RegisterReadsLeaveTheWindowAlone) {
  uint32_t value = 0;
  EXPECT_EQ(device_->ReadDsp(0x01800000, &value), S_OK);
  EXPECT_EQ(value, DspWord(0x01800000));
  EXPECT_EQ(device_->ReadDsp(0x01B00003, &value), S_OK) << "rounded down to the word";
  EXPECT_EQ(value, DspWord(0x01B00000));
  EXPECT_EQ(device_->m_windowBase, 0u);
}

// A word outside the shown 4 MB moves the window to it: reading 0x00400000 sets the base there,
// and writing 0x104 brings it back to 0.
TEST_F(DspAccessTest, WordsOutsideTheWindowMoveIt) {
  uint32_t value = 0;
  EXPECT_EQ(device_->ReadDsp(0x00400000, &value), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0x00400000u);
  EXPECT_EQ(value, DspWord(0x00400000));
  EXPECT_EQ(device_->WriteDsp(0x00000104, 0xCAFEF00D), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0u);
  EXPECT_EQ(DspWord(0x00000104), 0xCAFEF00Du);
  EXPECT_EQ(device_->ReadDsp(0x00000107, &value), S_OK);
  EXPECT_EQ(value, 0xCAFEF00Du) << "rounded down to the word";
}

// 0xA0000000 is still reached through the window, which moves there. The value is whatever the
// board's bus returns.
TEST_F(DspAccessTest, WhereNothingAnswersTheBoardsAnswerIsShown) {
  uint32_t value = 0;
  EXPECT_EQ(device_->ReadDsp(0xA0000000, &value), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0xA0000000u);
  EXPECT_EQ(value, DspWord(0xA0000000));
}

// The 16-bit read at 0x60000002 fills only the low half, so a value that started as 0xFFFFFFFF
// ends at 0xFFFF or below.
TEST_F(DspAccessTest, TheExternalBusTakesSixteenBitAccesses) {
  uint32_t value = 0xFFFFFFFF;
  EXPECT_EQ(device_->ReadDsp(0x60000002, &value), S_OK);
  EXPECT_EQ(device_->m_windowBase, boardmap::kEmifbCe0Base);
  EXPECT_EQ(value, DspHalf(0x60000002)) << "zero-extended 16-bit word at offset 2";
  EXPECT_LE(value, 0xFFFFu);
}

// While the view fault is armed, ReadDsp and WriteDsp return a negative code and leave the value
// as it was. After ClearFaults the next access maps the window again.
TEST_F(DspAccessTest, AWindowThatDoesNotMapFailsAndTouchesNothing) {
  kernel::FailNext(kernel::Fault::SectionView, 4);
  uint32_t value = 0x5A5A5A5A;
  EXPECT_LT(device_->ReadDsp(0x00400000, &value), 0);
  EXPECT_EQ(value, 0x5A5A5A5Au);
  EXPECT_LT(device_->WriteDsp(0x00400000, 1), 0);
  kernel::ClearFaults();
  EXPECT_EQ(device_->ReadDsp(0x00000000, &value), S_OK) << "the next access maps again";
}

// The facade still holds the view's address after the library has unmapped it. The access
// violation is turned into KIO_FAULT_ACCESS_VIOLATION, and the value is not written.
TEST_F(DspAccessTest, AViewReleasedBehindTheFacadeIsCaughtNotFatal) {
  // The library lets the view go while the facade still holds its address.
  ASSERT_EQ(BoardDeviceTestAccess::Xkestrel(*device_).UnmapWindow(0), S_OK);
  uint32_t value = 0x12345678;
  EXPECT_EQ(device_->ReadDsp(0x00000100, &value), KIO_FAULT_ACCESS_VIOLATION);
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(device_->WriteDsp(0x00000100, 7), KIO_FAULT_ACCESS_VIOLATION);
}

// With increment each element reads the next word. Without it, all eight read the start address. A
// block on the external bus comes back as 2-byte elements, 16 bytes for eight.
TEST_F(DspAccessTest, BlocksWithAndWithoutIncrement) {
  for (uint32_t i = 0; i < 8; ++i) ASSERT_EQ(device_->WriteDsp(0x100 + 4 * i, 0x1000 + i), S_OK);
  const auto stepped = monitor::ReadDspBlock(*device_, 0x100, 8, true);
  const auto fixed = monitor::ReadDspBlock(*device_, 0x100, 8, false);
  ASSERT_EQ(stepped.elementSize, 4);
  ASSERT_EQ(stepped.bytes.size(), 32u);
  const auto* words = reinterpret_cast<const uint32_t*>(stepped.bytes.data());
  const auto* same = reinterpret_cast<const uint32_t*>(fixed.bytes.data());
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(words[i], 0x1000 + i);
    EXPECT_EQ(same[i], 0x1000u) << "every element from the start address";
  }
  const auto external = monitor::ReadDspBlock(*device_, boardmap::kExternalBusBase, 8, true);
  EXPECT_EQ(external.elementSize, 2);
  EXPECT_EQ(external.bytes.size(), 16u);
}

// WriteDspBlock returns how many elements it wrote. Six bytes make only one whole 32-bit word,
// written little-endian as 0x44332211, and the last two bytes are dropped. Eight bytes of words
// allow two writes even when 8 are asked for. Without increment both go to 0x208, so the second
// value, 2, stays.
TEST_F(DspAccessTest, ABlockWriteNeverReadsPastItsData) {
  for (uint32_t i = 0; i < 4; ++i) ASSERT_EQ(device_->WriteDsp(0x200 + 4 * i, 0xEEEEEEEE), S_OK);
  // Three 16-bit elements hold six bytes: one whole word for a 32-bit address.
  const monitor::DspBlock halves{{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 2};
  EXPECT_EQ(monitor::WriteDspBlock(*device_, 0x200, 8, true, halves), 1u);
  EXPECT_EQ(DspWord(0x200), 0x44332211u);
  EXPECT_EQ(DspWord(0x204), 0xEEEEEEEEu);
  const monitor::DspBlock words{{1, 0, 0, 0, 2, 0, 0, 0}, 4};
  EXPECT_EQ(monitor::WriteDspBlock(*device_, 0x208, 8, false, words), 2u) << "no more than the data holds";
  EXPECT_EQ(DspWord(0x208), 2u) << "both to the start address, the last one stays";
  EXPECT_EQ(DspWord(0x20C), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace monitor_test
