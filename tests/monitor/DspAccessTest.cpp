// Single words and blocks at any DSP address through the board facade: the
// three address classes, moving the window, and failures that must not touch
// anything (a window that did not map, a view that is gone).
#include <gtest/gtest.h>

#include "common/Status.h"
#include "monitor/core/DspAccess.h"
#include "monitor/core/DspBlock.h"
#include "platform/io/kestrel_io.h"
#include "platform/kernel/Faults.h"
#include "tests/monitor/MonitorRig.h"

namespace monitor_test {
namespace {

using monitor::ReadDsp;
using monitor::WriteDsp;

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
  uint16_t DspHalf(uint32_t address) {
    return static_cast<uint16_t>(BoardOf(0).GetDspBus().Read(address, bus::Width::Half));
  }
  CBoardDevice* device_ = nullptr;
};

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

TEST_F(DspAccessTest, RegisterReadsLeaveTheWindowAlone) {
  uint32_t value = 0;
  EXPECT_EQ(ReadDsp(*device_, 0x01800000, &value), S_OK);
  EXPECT_EQ(value, DspWord(0x01800000));
  EXPECT_EQ(ReadDsp(*device_, 0x01B00003, &value), S_OK) << "rounded down to the word";
  EXPECT_EQ(value, DspWord(0x01B00000));
  EXPECT_EQ(device_->m_windowBase, 0u);
}

TEST_F(DspAccessTest, WordsOutsideTheWindowMoveIt) {
  uint32_t value = 0;
  EXPECT_EQ(ReadDsp(*device_, 0x00400000, &value), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0x00400000u);
  EXPECT_EQ(value, DspWord(0x00400000));
  EXPECT_EQ(WriteDsp(*device_, 0x00000104, 0xCAFEF00D), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0u);
  EXPECT_EQ(DspWord(0x00000104), 0xCAFEF00Du);
  EXPECT_EQ(ReadDsp(*device_, 0x00000107, &value), S_OK);
  EXPECT_EQ(value, 0xCAFEF00Du) << "rounded down to the word";
}

TEST_F(DspAccessTest, WhereNothingAnswersTheBoardsAnswerIsShown) {
  uint32_t value = 0;
  EXPECT_EQ(ReadDsp(*device_, 0xA0000000, &value), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0xA0000000u);
  EXPECT_EQ(value, DspWord(0xA0000000));
}

TEST_F(DspAccessTest, TheExternalBusTakesSixteenBitAccesses) {
  uint32_t value = 0xFFFFFFFF;
  EXPECT_EQ(ReadDsp(*device_, 0x60000002, &value), S_OK);
  EXPECT_EQ(device_->m_windowBase, 0x60000000u);
  EXPECT_EQ(value, DspHalf(0x60000002)) << "zero-extended 16-bit word at offset 2";
  EXPECT_LE(value, 0xFFFFu);
}

TEST_F(DspAccessTest, AWindowThatDoesNotMapFailsAndTouchesNothing) {
  kernel::FailNext(kernel::Fault::SectionView, 4);
  uint32_t value = 0x5A5A5A5A;
  EXPECT_LT(ReadDsp(*device_, 0x00400000, &value), 0);
  EXPECT_EQ(value, 0x5A5A5A5Au);
  EXPECT_LT(WriteDsp(*device_, 0x00400000, 1), 0);
  kernel::ClearFaults();
  EXPECT_EQ(ReadDsp(*device_, 0x00000000, &value), S_OK) << "the next access maps again";
}

TEST_F(DspAccessTest, AViewReleasedBehindTheFacadeIsCaughtNotFatal) {
  // The library lets the view go while the facade still holds its address.
  ASSERT_EQ(device_->m_xkestrel.UnmapWindow(static_cast<uint32_t>(device_->m_board)), S_OK);
  uint32_t value = 0x12345678;
  EXPECT_EQ(ReadDsp(*device_, 0x00000100, &value), KIO_FAULT_ACCESS_VIOLATION);
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(WriteDsp(*device_, 0x00000100, 7), KIO_FAULT_ACCESS_VIOLATION);
}

TEST_F(DspAccessTest, BlocksWithAndWithoutIncrement) {
  for (uint32_t i = 0; i < 8; ++i) ASSERT_EQ(WriteDsp(*device_, 0x100 + 4 * i, 0x1000 + i), S_OK);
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
  const auto external = monitor::ReadDspBlock(*device_, 0x60000000, 8, true);
  EXPECT_EQ(external.elementSize, 2);
  EXPECT_EQ(external.bytes.size(), 16u);
}

TEST_F(DspAccessTest, ABlockWriteNeverReadsPastItsData) {
  for (uint32_t i = 0; i < 4; ++i) ASSERT_EQ(WriteDsp(*device_, 0x200 + 4 * i, 0xEEEEEEEE), S_OK);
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
