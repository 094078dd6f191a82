// Warm reset, the DSP interrupt and the set-up of the board's peripherals.
#include "common/Status.h"
#include "tests/boardlib/BoardRig.h"

namespace boardlib_test {
namespace {

// The register whose write log shows a reset as the values 1, 1 and an interrupt as 2, 2.
constexpr uint32_t kHdcr = 0x01C1FFF4;

using DspControlTest = BoardTest;

struct ClockCase {
  uint32_t configuration;
  uint32_t word;
  std::vector<uint8_t> bytes;
};
void PrintTo(const ClockCase& c, std::ostream* out) { *out << "configuration " << c.configuration; }

class ClockWordTest : public BoardTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(ClockWordTest, ResetSendsTheClockWordTwiceToTheSynthesiser) {
  sim::BoardConfig config;
  config.configuration = GetParam().configuration;
  Open(config);
  ASSERT_EQ(x.Reset(0, 1), S_OK);
  // The clock word goes out twice, so the case's five bytes are expected twice over. The first
  // four bytes are the word, least significant byte first: 0x39999999 gives 99 99 99 39. A byte
  // 0x01 follows them.
  std::vector<uint8_t> expected = GetParam().bytes;
  expected.insert(expected.end(), GetParam().bytes.begin(), GetParam().bytes.end());
  EXPECT_EQ(SerialBytes(Inspect().McbspPins(1)), expected);
  EXPECT_EQ(Inspect().ClockWord(), GetParam().word);
  EXPECT_EQ(Inspect().ClockLatches(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Configurations, ClockWordTest,
                         testing::Values(ClockCase{1, 0x55555555, {0x55, 0x55, 0x55, 0x55, 0x01}},
                                         ClockCase{2, 0x39999999, {0x99, 0x99, 0x99, 0x39, 0x01}}));

TEST_F(DspControlTest, ResetWritesTheWarmResetTwice) {
  Open();
  ASSERT_EQ(x.Reset(0, 1), S_OK);
  EXPECT_EQ(Inspect().RegisterLog(kHdcr), (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

TEST_F(DspControlTest, ThePeripheralsEndUpAsTheBoardNeedsThem) {
  Open();
  ASSERT_EQ(x.Reset(0, 0), S_OK);
  // Each register address with the tail its write log must end in. For example, 0x01B00008 must
  // end with the three writes 0x4, 0x104, 0x4.
  const std::pair<uint32_t, std::vector<uint32_t>> logs[] = {
      {0x01C00008, {0xFFFF}},
      {0x01B00000, {0x1FE}},
      {0x01B00004, {0x104}},
      {0x01B00008, {0x4, 0x104, 0x4}},
      {0x01800000, {0x000220A0}},
      {0x01800008, {0x105141D1}},
      {0x01800048, {0x5}},
      {0x01800020, {0x00175F3F}},
      {0x0180001C, {0x00200200}},
      {0x01800018, {0x6348F000}},
      {0x01A80000, {0x000920A0, 0x000520A0}},
      {0x01A80008, {0x33D30F11}},
      {0x01A80048, {0x5}},
      {0x01A80004, {0x109142B1}},
      {0x01A80044, {0x75}},
      {0x01A80010, {0x105141B1}},
      {0x01A80050, {0x75, 0x7A}},
      {0x01900008, {0, 0, 0}},
  };
  // The driver's start wrote some of them before; the last writes are the set-up's.
  for (const auto& [address, values] : logs) {
    const std::vector<uint32_t> log = Inspect().RegisterLog(address);
    ASSERT_GE(log.size(), values.size()) << std::hex << address;
    // Only the last values.size() entries are compared, so earlier writes don't matter. A log
    // shorter than the expected tail stops the test at the assert above.
    EXPECT_EQ(std::vector<uint32_t>(log.end() - static_cast<ptrdiff_t>(values.size()), log.end()), values)
        << std::hex << address;
  }
  const std::vector<uint32_t> pcr = Inspect().RegisterLog(0x01900024);
  ASSERT_GE(pcr.size(), 4u);
  // The first write to this register sets 0xFF00; only the last two writes are pinned besides that
  // one.
  EXPECT_EQ(pcr.front(), 0xFF00u);
  // The latch pulse on FSX ends each clock word.
  EXPECT_EQ(std::vector<uint32_t>(pcr.end() - 2, pcr.end()), (std::vector<uint32_t>{0xFF08, 0xFF00}));
}

TEST_F(DspControlTest, InterruptStartsAHaltedCoreAndInterruptsARunningOne) {
  Open();
  ASSERT_EQ(x.Reset(0, 1), S_OK);
  ASSERT_EQ(x.Interrupt(0), S_OK);
  // The first interrupt after the reset starts the halted core and the second interrupts it while
  // running. So the core starts once, and one host-to-DSP interrupt arrives.
  ASSERT_EQ(x.Interrupt(0), S_OK);
  const std::vector<uint32_t> log = Inspect().RegisterLog(kHdcr);
  EXPECT_EQ(std::vector<uint32_t>(log.end() - 2, log.end()), (std::vector<uint32_t>{2, 2}));
  EXPECT_EQ(Inspect().DspStarts(), 1u);
  // Polled because the interrupt reaches the core's count later than the call returns.
  EXPECT_TRUE(Eventually([&] { return Inspect().HostToDspInterrupts() == 1; }));
}

TEST_F(DspControlTest, InterruptDoesNotTouchDspMemory) {
  Open();
  // A marker word at DSP address 0, which the interrupt call must leave as it is.
  Board().GetDspBus().Write(0, bus::Width::Word, 0xDEADBEEF);
  ASSERT_EQ(x.Interrupt(0), S_OK);
  EXPECT_EQ(Board().GetDspBus().Read(0, bus::Width::Word), 0xDEADBEEFu);
}

}  // namespace
}  // namespace boardlib_test
