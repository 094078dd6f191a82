// Programs 203 and 193 as the board model plays them, on a whole board: the
// status-word protocol, whole sets of blocks, the error bit, the ADC samples
// at the board's clock (folding) and their level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <string>
#include <vector>

#include "sim/Board.h"
#include "sim/ProgramSignature.h"
#include "sim/programs/AdcSignalProgram.h"
#include "sim/programs/FilterSignalProgram.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/ModuleAccess.h"
#include "tests/sim/PinDriver.h"
#include "tests/sim/Spectrum.h"
#include "tests/sim/TestNames.h"

namespace {

using namespace std::chrono_literals;
using sim::AdcSignalProgram;
using sim::FilterSignalProgram;

constexpr uint16_t kMarker = 0xA5A5;  // a value the tests' signals never produce

sim::BoardConfig Config(const std::string& text) {
  sim::MachineConfig machine;
  std::string error;
  EXPECT_TRUE(sim::ParseMachineConfig(text, &machine, &error)) << error;
  return machine.board;
}

// The memory of one program, and how the host asks it for blocks.
struct Layout {
  const char* name;
  sim::ProgramModelId id;
  uint32_t status, blocks;
  unsigned count;      // blocks
  bool adc;            // the ADC page writes 16-bit 3; the filter page sets bit 0 of the 32-bit word
  friend void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
};

const Layout kAdc{"Adc", sim::ProgramModelId::AdcSignal, AdcSignalProgram::kStatus, AdcSignalProgram::kBlocks, 4, true};
const Layout kFilter{"Filter", sim::ProgramModelId::FilterSignal, FilterSignalProgram::kStatus,
                     FilterSignalProgram::kBlocks, 16, false};
constexpr uint32_t kBlockBytes = 0x1000;

class ProgramRig {
 public:
  ProgramRig(const Layout& layout, const std::string& config)
      : layout_(layout),
        board_(Config(config.find("fpga=") == std::string::npos ? "fpga=loaded;" + config : config)),
        bus_(board_),
        module_(bus_) {}

  void SetUpAllChannels() {
    for (unsigned chip = 0; chip < 4; ++chip)
      for (unsigned channel = 0; channel < 4; ++channel) simtest::SetUpChannel(module_, chip, channel, {});
  }

  void Start() {
    const auto words = sim::ProgramSignatureWords(layout_.id);
    for (uint32_t i = 0; i < 4; ++i) dsp().Write(sim::kProgramSignatureAddress + 4 * i, bus::Width::Word, words[i]);
    dsp().Write(layout_.status, bus::Width::Word, 1);  // as the page does once shown
    board_.GetDspCore().DspInt();
  }

  void Mark() {
    const std::vector<uint16_t> marks(layout_.count * kBlockBytes / 2, kMarker);
    dsp().WriteBlock(layout_.blocks, marks.data(), marks.size() * 2, false);
  }

  // One acquisition tick of the page; true when the program answered.
  bool Tick() {
    if (layout_.adc)
      dsp().Write(layout_.status, bus::Width::Half, 3);
    else
      dsp().Write(layout_.status, bus::Width::Word, Status() | 1);
    board_.GetDspCore().DspInt();
    return simtest::Eventually([&] { return (Status() & 1) == 0; }, 5000ms);
  }

  uint32_t Status() { return dsp().Read(layout_.status, bus::Width::Word); }

  std::vector<int16_t> Blocks() {
    std::vector<int16_t> values(layout_.count * kBlockBytes / 2);
    dsp().ReadBlock(layout_.blocks, values.data(), values.size() * 2, false);
    return values;
  }

  sim::Board& board() { return board_; }
  simtest::BoardBus& bus() { return bus_; }

 private:
  sim::DspBus& dsp() { return board_.GetDspBus(); }

  Layout layout_;
  sim::Board board_;
  simtest::BoardBus bus_;
  simtest::ModuleAccess module_;
};

class SignalProgramProtocol : public testing::TestWithParam<Layout> {};

TEST_P(SignalProgramProtocol, AnswersEveryRequestWithAWholeNewSet) {
  ProgramRig rig(GetParam(), "");
  rig.SetUpAllChannels();
  rig.Start();
  std::vector<int16_t> previous;
  for (int tick = 0; tick < 3; ++tick) {
    rig.Mark();
    ASSERT_TRUE(rig.Tick()) << "tick " << tick;
    // Read at once, as the page does on its next tick: nothing of the old marks is left.
    const auto set = rig.Blocks();
    EXPECT_EQ(rig.Status() & 3, 0u) << "request taken, no error";
    EXPECT_EQ(std::count(set.begin(), set.end(), static_cast<int16_t>(kMarker)), 0) << "tick " << tick;
    EXPECT_NE(set, previous) << "each set is taken anew";
    previous = set;
  }
}

TEST_P(SignalProgramProtocol, ErrorFaultSetsTheErrorBitAndLeavesTheBlocks) {
  ProgramRig rig(GetParam(), "faults=signal_program_error");
  rig.Start();
  rig.Mark();
  ASSERT_TRUE(rig.Tick());
  EXPECT_EQ(rig.Status() & 3, 2u);
  const auto set = rig.Blocks();
  EXPECT_EQ(std::count(set.begin(), set.end(), static_cast<int16_t>(kMarker)), static_cast<long>(set.size()));
}

INSTANTIATE_TEST_SUITE_P(Programs, SignalProgramProtocol, testing::Values(kAdc, kFilter),
                         [](const auto& info) { return std::string(info.param.name); });

// Boards on which a program cannot do its work: it answers with the error bit.
struct CannotCase {
  const char* name;
  Layout layout;
  const char* config;
};

class SignalProgramCannot : public testing::TestWithParam<CannotCase> {};

TEST_P(SignalProgramCannot, AnswersWithTheErrorBit) {
  const CannotCase& c = GetParam();
  ProgramRig rig(c.layout, c.config);
  rig.Start();
  ASSERT_TRUE(rig.Tick());
  EXPECT_EQ(rig.Status() & 3, 2u);
}

INSTANTIATE_TEST_SUITE_P(Boards, SignalProgramCannot,
                         testing::Values(CannotCase{"AdcWithoutFpga", kAdc, "fpga=blank"},
                                         CannotCase{"FilterWithoutModule", kFilter, "chips=none"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterSignalProgram, BlocksOfChipsNotFittedStayZero) {
  ProgramRig rig(kFilter, "chips=1");
  simtest::ModuleAccess module(rig.bus());
  for (unsigned channel = 0; channel < 4; ++channel) simtest::SetUpChannel(module, 0, channel, {});
  rig.Start();
  ASSERT_TRUE(rig.Tick());
  EXPECT_EQ(rig.Status() & 3, 0u);
  const auto set = rig.Blocks();
  const size_t perBlock = kBlockBytes / 2;
  for (unsigned i = 0; i < 16; ++i) {
    const auto first = set.begin() + static_cast<long>(i * perBlock);
    const bool silent = std::all_of(first, first + static_cast<long>(perBlock), [](int16_t v) { return v == 0; });
    EXPECT_EQ(silent, i >= 4) << "output " << i + 1;
  }
}

// A full-scale tone on channel A through program 203 at the board's clock:
// where it lands in the page's spectrum and at what level.
struct FoldCase {
  const char* name;
  uint32_t clockWord;
  double toneHz;
  double aliasHz;  // where the tone shows in 0 .. clock/2
};

class AdcFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(AdcFolding, ToneShowsAtItsAliasNearZeroDecibels) {
  const FoldCase& c = GetParam();
  ProgramRig rig(kAdc, "signal=A:tone:" + std::to_string(c.toneHz) + ":1");
  simtest::PinDriver(rig.bus()).SendClockWord(c.clockWord);
  const double rate = sim::ClockSynth::RateForWord(c.clockWord);
  ASSERT_EQ(rig.board().GetClockSynth().SampleRateHz(), static_cast<uint32_t>(rate));
  rig.Start();
  ASSERT_TRUE(rig.Tick());
  ASSERT_EQ(rig.Status() & 3, 0u);
  const auto set = rig.Blocks();
  std::vector<std::complex<double>> block(set.begin(), set.begin() + AdcSignalProgram::kSamples);
  const auto db = simtest::SpectrumDb(block);
  const auto expected = static_cast<size_t>(std::lround(c.aliasHz / rate * AdcSignalProgram::kSamples));
  const size_t peak = simtest::PeakBin(db, 3, AdcSignalProgram::kSamples / 2);
  EXPECT_NEAR(static_cast<double>(peak), static_cast<double>(expected), 1.0);
  // Blackman's coherent gain 0.42 on 2048 samples of 32767: about +3 dB.
  EXPECT_GT(db[peak], -1.0);
  EXPECT_LT(db[peak], 4.0);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, AdcFolding,
    testing::Values(FoldCase{"Plain10MHzAt80", 0x55555555, 10.0e6, 10.0e6},
                    FoldCase{"Folded140MHzAt80", 0x55555555, 140.0e6, 20.0e6},
                    FoldCase{"Folded70MHzAt92", 0x39999999, 70.0e6, 22.0e6},
                    FoldCase{"Folded140MHzAt92", 0x39999999, 140.0e6, 44.0e6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
