// The DDC signal path of the mezzanine model: each ISL5216 channel's output
// follows its registers (rates, carrier, level), absent chips deliver
// nothing, synchronisation lines channels up, settings the chip cannot run
// give zeros, and the stuck-channel fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "sim/Board.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/LibraryChain.h"
#include "tests/sim/ModuleAccess.h"
#include "tests/sim/PinDriver.h"
#include "tests/sim/Spectrum.h"
#include "tests/sim/TestNames.h"

namespace {

using simtest::ChannelSetup;
using Block = std::vector<std::complex<double>>;
constexpr double kClock = 80.0e6;

sim::BoardConfig Config(const std::string& text) {
  sim::MachineConfig machine;
  std::string error;
  EXPECT_TRUE(sim::ParseMachineConfig(text, &machine, &error)) << error;
  return machine.board;
}

class DdcRig {
 public:
  explicit DdcRig(const std::string& config) : board_(Config(config)), bus_(board_), module_(bus_) {}

  void SetUp(unsigned chip, unsigned channel, const ChannelSetup& setup) {
    simtest::SetUpChannel(module_, chip, channel, setup);
  }
  Block Read(unsigned chip, unsigned channel, size_t count) {
    std::vector<sim::DdcSample> samples(count);
    EXPECT_TRUE(mezzanine().DdcOutput(chip, channel, samples.data(), count));
    Block block;
    for (const auto& s : samples) block.emplace_back(s.i, s.q);
    return block;
  }
  // The strobe of VORNEX_Device_Synchro for all chips.
  void SynchroniseAll() {
    bus_.Write16(simtest::Reg(simtest::fpga2::kControl), 0xFFFF);
    bus_.Write16(simtest::Reg(simtest::fpga2::kControl), 0x0002);
  }

  sim::Mezzanine& mezzanine() { return board_.GetMezzanine(); }
  sim::Board& board() { return board_; }
  simtest::ModuleAccess& module() { return module_; }
  simtest::BoardBus& bus() { return bus_; }

 private:
  sim::Board board_;
  simtest::BoardBus bus_;
  simtest::ModuleAccess module_;
};

bool AllZero(const Block& block) {
  return std::all_of(block.begin(), block.end(), [](const auto& v) { return v == std::complex<double>(); });
}

// Rates and decimation exactly as the registers' formulas give them.
struct RateCase {
  const char* name;
  uint32_t cic;
  unsigned stages[3];
  double expectedHz;
};

class DdcRates : public testing::TestWithParam<RateCase> {};

TEST_P(DdcRates, OutputRateIsTheClockOverEveryDecimation) {
  const RateCase& c = GetParam();
  DdcRig rig("");
  ChannelSetup setup;
  setup.cicDecimation = c.cic;
  std::copy(std::begin(c.stages), std::end(c.stages), setup.stages);
  rig.SetUp(1, 2, setup);
  const sim::DdcChain chain = rig.mezzanine().ChannelChain(1, 2);
  ASSERT_TRUE(chain.valid);
  EXPECT_EQ(chain.cicDecimation, c.cic);
  EXPECT_DOUBLE_EQ(chain.outputRate, c.expectedHz);
  EXPECT_DOUBLE_EQ(chain.carrierHz, 20.0e6) << "centre -20 MHz is the 20 MHz carrier";
}

INSTANTIATE_TEST_SUITE_P(Chains, DdcRates,
                         testing::Values(RateCase{"BuiltIn", 80, {5, 4, 0}, 50000.0},
                                         RateCase{"CicOnly", 16, {0, 0, 0}, 5.0e6},
                                         RateCase{"ThreeStages", 10, {2, 2, 2}, 1.0e6},
                                         RateCase{"OddDecimations", 7, {3, 5, 0}, kClock / 105.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tone of 20.005 MHz; the carrier moved through the centre-frequency word:
// the peak moves with it to the bin the formulas give.
class DdcCarrier : public testing::TestWithParam<double> {};

TEST_P(DdcCarrier, PeakSitsWhereTheCarrierFormulaPutsIt) {
  constexpr double kTone = 20.005e6;
  DdcRig rig("signal=A:tone:20005000:0.5");
  ChannelSetup setup;
  setup.centreHz = GetParam();
  rig.SetUp(0, 0, setup);
  rig.SynchroniseAll();
  const sim::DdcChain chain = rig.mezzanine().ChannelChain(0, 0);
  const auto w = static_cast<int32_t>(simtest::CentreWord(setup.centreHz, kClock));
  const double carrier = std::floor(w * -kClock / 4294967296.0) + kClock / 2;
  ASSERT_DOUBLE_EQ(chain.carrierHz, carrier);
  const auto db = simtest::SpectrumDb(rig.Read(0, 0, 1024));
  const double offset = kTone - carrier;  // inside the +-25 kHz band
  const auto expected = static_cast<size_t>((std::lround(offset / chain.outputRate * 1024) + 1024) % 1024);
  EXPECT_EQ(simtest::PeakBin(db, 0, 1024), expected) << "tone " << offset << " Hz from the carrier";
}

INSTANTIATE_TEST_SUITE_P(Centres, DdcCarrier, testing::Values(-20.0e6, -19.99e6, -20.01e6, -19.995e6, -20.0125e6),
                         [](const auto& info) { return simtest::CaseName(std::to_string(std::lround(-info.param))); });

TEST(DdcLevel, FullScaleToneAtTheCarrierCarriesTheCicGrowth) {
  DdcRig rig("signal=A:tone:20000000:1");
  rig.SetUp(0, 0, {});
  const sim::DdcChain chain = rig.mezzanine().ChannelChain(0, 0);
  // 80^5 / 2^31: the CIC's growth that the shift of 14 leaves.
  ASSERT_NEAR(chain.cicGain, std::pow(80.0, 5) / std::pow(2.0, 31), 1e-12);
  const Block block = rig.Read(0, 0, 256);
  for (const auto& v : block) ASSERT_NEAR(std::abs(v), 32767.0 / 2 * chain.cicGain, 2.0);
}

TEST(DdcChips, ChipNotFittedDeliversNothing) {
  DdcRig rig("chips=1");
  std::vector<sim::DdcSample> samples(8, sim::DdcSample{7, 7});
  EXPECT_TRUE(rig.mezzanine().DdcOutput(0, 0, samples.data(), samples.size()));
  for (unsigned chip = 1; chip < 4; ++chip)
    EXPECT_FALSE(rig.mezzanine().DdcOutput(chip, 0, samples.data(), samples.size())) << "chip " << chip;
  rig.bus().Write16(simtest::Reg(simtest::fpga2::kDdcSelect), 2 << 2);
  EXPECT_EQ(rig.bus().Read16(boardmap::kDdcDataPort), 0xFFFFu) << "nobody drives the data port";
}

TEST(DdcSync, UnsynchronisedChannelsRunFreeUntilTheStrobe) {
  DdcRig rig("signal=A:tone:20003000:0.5");
  for (unsigned chip = 0; chip < 2; ++chip) rig.SetUp(chip, 0, {});
  rig.SetUp(0, 1, {});
  EXPECT_NE(rig.Read(0, 0, 64), rig.Read(1, 0, 64)) << "each chip runs from a time of its own";
  EXPECT_NE(rig.Read(0, 0, 64), rig.Read(0, 1, 64));
  rig.SynchroniseAll();
  const Block first = rig.Read(0, 0, 64);
  EXPECT_FALSE(AllZero(first));
  EXPECT_EQ(first, rig.Read(1, 0, 64));
  EXPECT_EQ(first, rig.Read(0, 1, 64));
}

TEST(DdcSync, ChipStrobeLinesUpItsOwnChannels) {
  DdcRig rig("signal=A:tone:20003000:0.5");
  rig.SetUp(2, 0, {});
  rig.SetUp(2, 3, {});
  rig.module().WriteChip(2, 0xF80A, 0);
  EXPECT_EQ(rig.Read(2, 0, 64), rig.Read(2, 3, 64));
}

// A strobe between the I and the Q read of a sample drops the samples fetched
// ahead; the port starts over with the I half of a new one instead of reading
// the Q half of a sample that is gone.
TEST(DdcSync, StrobeBetweenTheHalvesOfASampleStartsTheNextWithI) {
  DdcRig rig("signal=A:tone:20003000:0.5");
  rig.SetUp(0, 0, {});
  rig.SynchroniseAll();
  const Block expected = rig.Read(0, 0, 1);  // the first sample after a strobe
  const auto readSample = [&] {
    const auto i = static_cast<int16_t>(rig.bus().Read16(boardmap::kDdcDataPort));
    const auto q = static_cast<int16_t>(rig.bus().Read16(boardmap::kDdcDataPort));
    return std::complex<double>(i, q);
  };
  for (const auto& strobe : std::vector<std::function<void()>>{[&] { rig.SynchroniseAll(); },
                                                              [&] { rig.module().WriteChip(0, 0xF80A, 0); }}) {
    rig.bus().Write16(simtest::Reg(simtest::fpga2::kDdcSelect), 0);
    rig.bus().Read16(boardmap::kDdcDataPort);  // I of a sample; its Q is now due
    strobe();
    EXPECT_EQ(readSample(), expected[0]);
  }
}

// Settings the chip cannot run: that channel gives zeros, its neighbour runs on.
struct BadCase {
  const char* name;
  std::function<void(simtest::ModuleAccess&)> spoil;  // applied to chip 0 channel 0
};

class DdcBadSettings : public testing::TestWithParam<BadCase> {};

TEST_P(DdcBadSettings, ChannelGivesZerosAndTheOthersRunOn) {
  DdcRig rig("");
  rig.SetUp(0, 0, {});
  rig.SetUp(0, 1, {});
  GetParam().spoil(rig.module());
  EXPECT_FALSE(rig.mezzanine().ChannelChain(0, 0).valid);
  EXPECT_TRUE(AllZero(rig.Read(0, 0, 1024)));
  EXPECT_FALSE(AllZero(rig.Read(0, 1, 1024)));
}

constexpr uint32_t kSlot1 = 0x100 + 4;  // instruction slot 1, word 0

INSTANTIATE_TEST_SUITE_P(
    Settings, DdcBadSettings,
    testing::Values(
        BadCase{"StageDecimationZero",
                [](auto& m) { m.WriteChip(0, kSlot1 + 1, m.ReadChip(0, kSlot1 + 1) & ~(0xFFu << 13)); }},
        BadCase{"BuffersPastTheChipsMemory",
                [](auto& m) {
                  for (uint32_t slot : {kSlot1, kSlot1 + 4}) m.WriteChip(0, slot + 1, m.ReadChip(0, slot + 1) | 7u << 10);
                }},
        BadCase{"NoEndInstruction",
                [](auto& m) {
                  for (uint32_t slot = 3; slot < 32; ++slot) m.WriteChip(0, 0x100 + 4 * slot, 0);
                }},
        BadCase{"UnknownCicOrder", [](auto& m) { m.WriteChip(0, 0x04, 0x2000); }},
        BadCase{"ResamplerRatioZero",
                [](auto& m) {
                  m.WriteChip(0, kSlot1, 0x290010E0 | 8u | 2u << 18);
                  m.WriteChip(0, 0x07, 0);
                  m.WriteChip(0, 0x08, 0);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DdcFaults, StuckChannelRepeatsOneSample) {
  DdcRig rig("faults=ddc_stuck:0:1");
  rig.SetUp(0, 0, {});
  rig.SetUp(0, 1, {});
  const Block stuck = rig.Read(0, 1, 512);
  EXPECT_TRUE(std::all_of(stuck.begin(), stuck.end(), [&](const auto& v) { return v == stuck.front(); }));
  EXPECT_EQ(rig.Read(0, 1, 16).front(), stuck.front());
  const Block live = rig.Read(0, 0, 512);
  EXPECT_FALSE(std::all_of(live.begin(), live.end(), [&](const auto& v) { return v == live.front(); }));
}

}  // namespace

// The built-in module configuration with the default signals: every one of
// the sixteen outputs shows a tone inside its band, well over the noise.
TEST(DdcDefaultSignal, EveryOutputOfTheBuiltInConfigurationShowsATone) {
  DdcRig rig("");
  ASSERT_TRUE(simtest::LoadModuleRecord(rig.module(), KESTREL_VORNEX_211_PATH, 4));
  rig.SynchroniseAll();
  for (unsigned output = 0; output < 16; ++output) {
    const sim::DdcChain chain = rig.mezzanine().ChannelChain(output / 4, output % 4);
    ASSERT_TRUE(chain.valid) << "output " << output + 1;
    EXPECT_DOUBLE_EQ(chain.outputRate, 50000.0);
    EXPECT_DOUBLE_EQ(chain.carrierHz, 20.0e6 + 10.0e3 * (output % 4));
    auto db = simtest::SpectrumDb(rig.Read(output / 4, output % 4, 1024));
    std::sort(db.begin(), db.end());
    EXPECT_GT(db.back() - db[db.size() / 2], 40.0) << "output " << output + 1 << ": tone over the median";
  }
}

// The AGC's lower gain limit and the I word's width on serial output 1.
struct OutputCase {
  const char* name;
  uint32_t gainWord;  // register 0x11, low half
  uint32_t iByte;     // register 0x15, low byte
  double factor;      // output level over the 0 dB level
  int step;           // the outputs are multiples of this
  friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class DdcOutputWord : public testing::TestWithParam<OutputCase> {};

TEST_P(DdcOutputWord, LevelFollowsTheGainAndValuesTheWordWidth) {
  const OutputCase& c = GetParam();
  DdcRig rig("signal=A:tone:20000000:0.25");
  rig.SetUp(0, 0, {});
  rig.module().WriteChip(0, 0x11, c.gainWord);
  rig.module().WriteChip(0, 0x15, c.iByte);
  const double expected = 32767.0 * 0.25 / 2 * rig.mezzanine().ChannelChain(0, 0).cicGain * c.factor;
  for (const auto& v : rig.Read(0, 0, 128)) {
    ASSERT_NEAR(std::abs(v), expected, 1.5 * c.step + 1.0);
    ASSERT_EQ(static_cast<int>(v.real()) % c.step, 0);
    ASSERT_EQ(static_cast<int>(v.imag()) % c.step, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, DdcOutputWord,
    testing::Values(OutputCase{"Gain0dB16Bit", 0x0000, 0xB1, 1.0, 1},
                    OutputCase{"Gain6dB16Bit", 0x0FED, 0xB1, std::pow(10.0, (20 * std::log10(1 + 0xFED / 4096.0)) / 20), 1},
                    OutputCase{"Gain0dB8Bit", 0x0000, 0x99, 1.0, 256},
                    OutputCase{"NoIWordIsTheParallel16Bits", 0x0000, 0x00, 1.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// 0xF801 routes a channel's filter input from another channel: the rate and
// carrier follow the source's CIC and NCO and every filter on the way.
struct RoutingCase {
  const char* name;
  uint32_t routing;   // bits 8-15 of 0xF801
  double rateHz;      // of channel 1
  double carrierHz;   // of channel 1
};

class DdcRouting : public testing::TestWithParam<RoutingCase> {};

TEST_P(DdcRouting, ChannelOneFollowsItsSource) {
  const RoutingCase& c = GetParam();
  DdcRig rig("");
  ChannelSetup zero;  // 80 / 5 / 4, centre -20 MHz
  ChannelSetup one;
  one.cicDecimation = 40;
  one.stages[0] = 2;
  one.stages[1] = 0;
  one.centreHz = -10.0e6;
  rig.SetUp(0, 0, zero);
  rig.SetUp(0, 1, one);
  rig.module().WriteChip(0, 0xF801, 0xF | c.routing);
  const sim::DdcChain chain = rig.mezzanine().ChannelChain(0, 1);
  ASSERT_TRUE(chain.valid);
  EXPECT_DOUBLE_EQ(chain.outputRate, c.rateHz);
  EXPECT_DOUBLE_EQ(chain.carrierHz, c.carrierHz);
}

INSTANTIATE_TEST_SUITE_P(Routes, DdcRouting,
                         testing::Values(RoutingCase{"Own", 0, 1.0e6, 30.0e6},
                                         RoutingCase{"CicOfChannel0", 1u << 10, 0.5e6, 20.0e6},
                                         RoutingCase{"OutputOfChannel0", 1u << 10 | 1u << 12, 25000.0, 20.0e6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chips run on the board's sample clock: at configuration 2's 92 MHz the
// same registers give a 23 MHz carrier and 57.5 kHz.
TEST(DdcClock, RatesAndCarrierFollowTheBoardsClock) {
  DdcRig rig("");
  simtest::PinDriver(rig.bus()).SendClockWord(0x39999999);
  ASSERT_EQ(rig.board().GetClockSynth().SampleRateHz(), 92000000u);
  rig.SetUp(3, 0, {});
  const sim::DdcChain chain = rig.mezzanine().ChannelChain(3, 0);
  ASSERT_TRUE(chain.valid);
  EXPECT_DOUBLE_EQ(chain.outputRate, 57500.0);
  EXPECT_DOUBLE_EQ(chain.carrierHz, 23.0e6);
}

namespace {

// Where clock / output rate is not a whole number (a resampler, an
// interpolator after odd decimations), a tone and its images about multiples
// of the clock give the ADC the same samples, so they land on the same output
// frequency.
struct FoldCase {
  const char* name;
  vornex::FilterChainSettings chain;
  uint32_t cicDecimation;
  double toneHz;
  double expectedHz;  // from the 20 MHz carrier
};

vornex::FilterChainSettings Stages(std::initializer_list<uint32_t> decimations) {
  vornex::FilterChainSettings s;
  int n = 0;
  for (uint32_t d : decimations) {
    s.stageOn[n] = true;
    s.stageDecimation[n++] = d;
  }
  return s;
}

vornex::FilterChainSettings WithResampler(vornex::FilterChainSettings s, uint32_t clockHz) {
  s.resamplerOn = true;
  s.resamplerClock = clockHz;
  return s;
}

vornex::FilterChainSettings WithInterpolator(vornex::FilterChainSettings s) {
  s.interpolatorOn = true;
  return s;
}

class DdcFold : public testing::TestWithParam<FoldCase> {};

TEST_P(DdcFold, ToneAndItsImagesShowAtOneOutputFrequency) {
  const FoldCase& c = GetParam();
  DdcRig rig("signal=A:tone:" + std::to_string(std::llround(c.toneHz)) + ":0.5");
  ChannelSetup setup;
  setup.cicDecimation = c.cicDecimation;
  simtest::WriteLibraryChain(rig.module(), 0, 0, setup, c.chain);
  const sim::DdcChain chain = rig.mezzanine().ChannelChain(0, 0);
  ASSERT_TRUE(chain.valid);
  ASSERT_NE(std::fmod(kClock / chain.outputRate, 1.0), 0.0) << "the case needs a clock that is no multiple of the rate";
  const auto db = simtest::SpectrumDb(rig.Read(0, 0, 1024));
  const auto expected = static_cast<size_t>((std::lround(c.expectedHz / chain.outputRate * 1024) + 1024) % 1024);
  EXPECT_NEAR(static_cast<double>(simtest::PeakBin(db, 0, 1024)), static_cast<double>(expected), 1.0)
      << "output rate " << chain.outputRate << " Hz";
}

const vornex::FilterChainSettings kTo12kHz = WithResampler(Stages({5, 4}), 12000);
const vornex::FilterChainSettings kOddThenInterpolator = WithInterpolator(Stages({3, 5}));

INSTANTIATE_TEST_SUITE_P(
    Chains, DdcFold,
    testing::Values(FoldCase{"Resampler_20_001MHz", kTo12kHz, 80, 20.001e6, 1000.0},
                    FoldCase{"Resampler_59_999MHz", kTo12kHz, 80, 59.999e6, 1000.0},
                    FoldCase{"Resampler_100_001MHz", kTo12kHz, 80, 100.001e6, 1000.0},
                    FoldCase{"Interpolator_20_1MHz", kOddThenInterpolator, 7, 20.1e6, 100.0e3},
                    FoldCase{"Interpolator_59_9MHz", kOddThenInterpolator, 7, 59.9e6, 100.0e3},
                    FoldCase{"Interpolator_100_1MHz", kOddThenInterpolator, 7, 100.1e6, 100.0e3},
                    FoldCase{"Interpolator_139_9MHz", kOddThenInterpolator, 7, 139.9e6, 100.0e3}),
    [](const auto& info) { return std::string(info.param.name); });

// The library and the model count the chip's memory alike: a chain the
// library stores runs, one it refuses would not.
struct MemoryCase {
  const char* name;
  vornex::FilterChainSettings chain;
  bool fits;
};

vornex::FilterChainSettings Longest(std::initializer_list<uint32_t> decimations) {
  vornex::FilterChainSettings s = Stages(decimations);
  for (int& kind : s.stageKind) kind = 4;  // HBF 5, the longest stage
  return s;
}

class DdcMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(DdcMemory, ModelRunsExactlyTheChainsTheLibraryAccepts) {
  const MemoryCase& c = GetParam();
  DdcRig rig("");
  ChannelSetup setup;
  setup.cicDecimation = 8;
  const simtest::LibraryChain written = simtest::WriteLibraryChain(rig.module(), 1, 2, setup, c.chain);
  EXPECT_EQ(written.accepted, c.fits);
  EXPECT_EQ(rig.mezzanine().ChannelChain(1, 2).valid, c.fits);
}

// Half-band buffers 256 + 64 + 32 = 352 words fit beside the resampler's and
// interpolators' buffers; 256 + 128 + 32 = 416 do not.
INSTANTIATE_TEST_SUITE_P(
    Chains, DdcMemory,
    testing::Values(MemoryCase{"HalfBandsOnly", Longest({6, 10, 2}), true},
                    MemoryCase{"WithResampler", WithResampler(Longest({6, 10, 2}), 500), true},
                    MemoryCase{"WithInterpolators",
                               [] {
                                 auto s = WithInterpolator(WithResampler(Longest({6, 10, 2}), 500));
                                 s.interpolatorKind = 1;
                                 return s;
                               }(),
                               true},
                    MemoryCase{"HalfBandsPastTheMemory", Longest({3, 11, 4}), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
