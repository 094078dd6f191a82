/*
 * Tests the simulated board's ADC FIFO as a host reaches it through BoardBus: the FPGA1 registers
 * and the FIFO port in the DSP's address space. Each fixture or test builds its own sim::Board
 * from a parsed machine config with the FPGA loaded and optional faults. It then arms the FIFO
 * with writes to MODE, CONFIG, MODE and CONTROL in that order and polls CONTROL bit 0 for data
 * ready. Finally it reads words and checks them against the counter rule, signal bounds or an
 * expected list of failing indexes.
 */
#include <gtest/gtest.h>

#include "common/BoardMap.h"
#include "tests/sim/TestNames.h"

#include <string>
#include <vector>

#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/sim/BoardBus.h"

namespace {

using namespace std::chrono_literals;

namespace fpga1 = boardmap::fpga1;
// Each register's DSP address is taken from the shared board map, so the tests follow any change
// made there.
constexpr uint32_t kControl = fpga1::Address(fpga1::kControl), kMode = fpga1::Address(fpga1::kMode),
                   kTest = fpga1::Address(fpga1::kTest), kConfig = fpga1::Address(fpga1::kConfig),
                   kLevel = fpga1::Address(fpga1::kLevel);
constexpr uint32_t kFifoPort = boardmap::kAdcFifoPort;

// A parse failure is recorded as a non-fatal test failure, and whatever board config the parse
// left is still returned.
sim::BoardConfig Loaded(const std::string& faults = "") {
  sim::MachineConfig machine;
  std::string error;
  EXPECT_TRUE(sim::ParseMachineConfig("fpga=loaded;faults=" + faults, &machine, &error)) << error;
  return machine.board;
}

// Failures of the 16-bit counter rule from word `first` on, as the host test counts them.
std::vector<size_t> CounterFailures(const std::vector<uint16_t>& words, size_t first) {
  // A word fails when it is not its predecessor plus one modulo 65536, so 0xFFFF followed by 0
  // passes; the index reported is the word after the break. `first` must be at least 1 because
  // word j-1 is read. Example: {5, 6, 8, 9} checked from 1 reports only index 2.
  std::vector<size_t> failures;
  for (size_t j = first; j < words.size(); ++j)
    if (words[j] != static_cast<uint16_t>(words[j - 1] + 1)) failures.push_back(j);
  return failures;
}

class AdcFifoTest : public testing::Test {
 protected:
  // The default argument gives each test its own loaded board. Members are built in declaration
  // order, so board_ exists before bus_ and inspect_ take references to it.
  explicit AdcFifoTest(const sim::BoardConfig& config = Loaded()) : board_(config), bus_(board_), inspect_(board_) {}

  // The host test's sequence: clear, write enable, counter mode, run, wait for data ready.
  bool StartCounter() {
    bus_.Write16(kMode, 8);
    bus_.Write16(kConfig, 0x0100);
    bus_.Write16(kMode, 4);
    bus_.Write16(kControl, 1);
    // Only bit 0 of CONTROL, data ready, is tested; false means it did not appear within 200 ms.
    return simtest::Eventually([&] { return bus_.Read(kControl, bus::Width::Byte) & 1; }, 200ms);
  }

  std::vector<uint16_t> ReadPort(size_t count) {
    std::vector<uint16_t> words(count);
    // Words come from consecutive halfword addresses starting at the port, so count words span 2 *
    // count bytes.
    for (size_t i = 0; i < count; ++i) words[i] = static_cast<uint16_t>(bus_.Read16(kFifoPort + 2 * i));
    return words;
  }

  sim::Board board_;
  simtest::BoardBus bus_;
  sim::Inspector inspect_;
};

TEST_F(AdcFifoTest, CounterModeDeliversACleanCounter) {
  ASSERT_TRUE(StartCounter());
  const auto words = ReadPort(2048);
  // After the clear, the counter's first word is 0.
  EXPECT_EQ(words[0], 0u);
  EXPECT_TRUE(CounterFailures(words, 1).empty());
}

TEST_F(AdcFifoTest, CounterWrapsFrom0xFFFFToZero) {
  ASSERT_TRUE(StartCounter());
  std::vector<uint16_t> words;
  for (int block = 0; block < 40; ++block) {
    // Each block waits until LEVEL shows 2048 words before draining 2048, so no read finds the
    // FIFO short. 40 blocks give 81920 words, enough to pass index 65536.
    ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read16(kLevel) >= 2048; }, 1000ms));
    const auto part = ReadPort(2048);
    words.insert(words.end(), part.begin(), part.end());
  }
  ASSERT_GT(words.size(), 65536u);
  // Starting from 0 with no failures, word i holds i modulo 65536, so 65535 holds 0xFFFF and 65536
  // holds 0.
  EXPECT_EQ(words[65535], 0xFFFFu);
  EXPECT_EQ(words[65536], 0u);
  EXPECT_TRUE(CounterFailures(words, 1).empty());
}

TEST_F(AdcFifoTest, NothingEntersWithoutTheWriteEnable) {
  bus_.Write16(kMode, 8);
  // CONFIG 0 leaves the write enable clear, unlike the 0x0100 written by StartCounter.
  bus_.Write16(kConfig, 0);
  bus_.Write16(kMode, 4);
  bus_.Write16(kControl, 1);
  EXPECT_FALSE(simtest::Eventually([&] { return bus_.Read16(kControl) & 1; }, 20ms));
  EXPECT_EQ(bus_.Read16(kLevel), 0u);
  // CONTROL bit 2 is expected set while the FIFO stays empty.
  EXPECT_NE(bus_.Read16(kControl) & 4, 0u) << "empty";
}

TEST_F(AdcFifoTest, SampledModeCarriesTheSignal) {
  bus_.Write16(kMode, 8);
  bus_.Write16(kConfig, 0x0100);  // channel A: its default tones, together a quarter of full scale
  bus_.Write16(kMode, 0);
  bus_.Write16(kControl, 1);
  ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read16(kControl) & 1; }, 200ms));
  const auto words = ReadPort(2048);
  // Each word is read as a signed 16-bit sample; low and high start at 0, so a signal that never
  // crosses zero still reports 0 on that side.
  int16_t low = 0, high = 0;
  for (uint16_t w : words) {
    low = std::min(low, static_cast<int16_t>(w));
    high = std::max(high, static_cast<int16_t>(w));
  }
  // A quarter of full scale is 32768 / 4 = 8192, which lies between the bounds 7000 and 8800.
  EXPECT_GT(high, 7000);
  EXPECT_LT(high, 8800);
  EXPECT_LT(low, -7000);
}

TEST_F(AdcFifoTest, TestRegisterReadsBackWhatWasWritten) {
  for (uint32_t j : {0x0000u, 0x1234u, 0xFFFFu, 0xA5A5u}) {
    bus_.Write16(kTest, j);
    // The complement of j is written to CONTROL between the write and the read-back, so the bus
    // last carried ~j when TEST is read.
    bus_.Write16(kControl, ~j & 0xFFFF);
    EXPECT_EQ(bus_.Read16(kTest), j);
  }
  // The high half is expected to be LEVEL, read in the same call as the last pattern 0xA5A5.
  EXPECT_EQ(bus_.Read32(kTest), 0xA5A5u | uint32_t(bus_.Read16(kLevel)) << 16)
      << "a 32-bit access is two 16-bit accesses";
}

struct FifoFault {
  const char* faults;
  std::vector<size_t> failures;  // words failing the counter rule (from word 3)
  // Failure output and parameter listings show only the fault string.
  friend void PrintTo(const FifoFault& c, std::ostream* os) { *os << '"' << c.faults << '"'; }
};

class AdcFifoFaults : public testing::TestWithParam<FifoFault> {};

TEST_P(AdcFifoFaults, ShowInTheCounterCheck) {
  sim::Board board(Loaded(GetParam().faults));
  simtest::BoardBus bus(board);
  bus.Write16(kMode, 8);
  bus.Write16(kConfig, 0x0100);
  bus.Write16(kMode, 4);
  bus.Write16(kControl, 1);
  ASSERT_TRUE(simtest::Eventually([&] { return bus.Read16(kControl) & 1; }, 200ms));
  std::vector<uint16_t> words(2048);
  // Unlike ReadPort, every read goes to the port address itself.
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(bus.Read16(kFifoPort));
  // The check starts at word 3, so a break at index 1 or 2 is not counted; the fifo_drop:1 case
  // expects an empty list.
  EXPECT_EQ(CounterFailures(words, 3), GetParam().failures);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdcFifoFaults,
                         testing::Values(FifoFault{"", {}}, FifoFault{"fifo_drop:100", {100}},
                                         FifoFault{"fifo_repeat:500", {500}},
                                         FifoFault{"fifo_drop:1", {}}),
                         [](const auto& info) { return simtest::CaseName(info.param.faults); });

TEST(AdcFifoNeverReady, DataReadyNeverComes) {
  sim::Board board(Loaded("fifo_never_ready"));
  simtest::BoardBus bus(board);
  sim::Inspector inspect(board);
  bus.Write16(kMode, 8);
  bus.Write16(kConfig, 0x0100);
  bus.Write16(kMode, 4);
  bus.Write16(kControl, 1);
  // With fifo_never_ready, the FIFO is expected to fill to its full depth while CONTROL bit 0
  // stays clear.
  EXPECT_TRUE(simtest::Eventually([&] { return inspect.FifoLevel() == sim::AdcFifo::kDepth; }));
  EXPECT_EQ(bus.Read16(kControl) & 1, 0u);
}

TEST(AdcFifoStuckLine, BusTestFailsEveryWordDifferingInTheLine) {
  sim::Board board(Loaded("emifb_stuck_line:3:0"));
  simtest::BoardBus bus(board);
  size_t failures = 0;
  // The step of 7 visits 9363 values, 0 to 65534.
  for (uint32_t j = 0; j < 65536; j += 7) {
    bus.Write16(kTest, j);
    bus.Write16(kControl, ~j & 0xFFFF);
    if (bus.Read16(kTest) != j) {
      ++failures;
      // A line stuck at 0 can only change values that have bit 3 set, so every failing value must
      // have it.
      EXPECT_TRUE(j & 8) << j;
    }
  }
  EXPECT_EQ(failures, 4681u);  // the values with bit 3 set among 0, 7, 14, ...
}

TEST(AdcFifoUnconfigured, PortAndRegistersDoNotAnswer) {
  // A default BoardConfig loads no FPGA, and both the register and the port read back all ones.
  sim::Board board{sim::BoardConfig{}};
  simtest::BoardBus bus(board);
  bus.Write16(kTest, 0x1234);
  EXPECT_EQ(bus.Read16(kTest), 0xFFFFu);
  EXPECT_EQ(bus.Read16(kFifoPort), 0xFFFFu);
}

}  // namespace
