// The signal programs' blocks read from DSP memory on the board model and
// turned into display values, and the words the host writes to the programs.
// The blocks are written into DSP memory by the test, with the DSP held in
// reset, so the values are known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "monitor/signal/CSignalAcquisition.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

// Gaussian noise from a fixed seed, so every run writes the same block. Each draw is clamped to
// the int16 range before the cast, so a large draw saturates rather than wraps.
std::vector<int16_t> Noise(size_t count, int deviation, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, deviation);
  std::vector<int16_t> v(count);
  for (auto& s : v) s = static_cast<int16_t>(std::clamp(normal(random), -32768.0, 32767.0));
  return v;
}

// 1024 (re, im) pairs of a complex tone of `cycles` turns per block (negative: below zero).
std::vector<int16_t> ComplexTone(double cyclesPerSample, double amplitude) {
  // 2048 values: each of the 1024 samples is an interleaved (re, im) pair, the layout the filter
  // blocks use.
  std::vector<int16_t> v(2 * 1024);
  for (size_t n = 0; n < 1024; ++n) {
    // The phase grows by 2π·cyclesPerSample per sample. At 0.25 that is a quarter turn, so the
    // pairs cycle through (A,0), (0,A), (−A,0), (0,−A).
    const double phase = 2 * std::numbers::pi * cyclesPerSample * static_cast<double>(n);
    v[2 * n] = static_cast<int16_t>(std::lround(amplitude * std::cos(phase)));
    v[2 * n + 1] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
  }
  return v;
}

// Index of the first largest value, used to find the bin a tone lands in.
size_t Peak(std::span<const int16_t> values) {
  return static_cast<size_t>(std::max_element(values.begin(), values.end()) - values.begin());
}

class SignalAcquisitionTest : public MonitorTest {
 protected:
  void SetUp() override {
    Boot();
    device_ = &Open();
    // Held in reset: no program touches what the test writes.
    device_->HoldDsp();
    // Window base 0 shows the DSP memory that the blocks below are written to. A negative result
    // fails the set-up.
    ASSERT_GE(device_->MapWindow(0), 0);
  }
  void Write(uint32_t address, const std::vector<int16_t>& values) {
    // Writes straight to the board model's DSP bus, not through the mapped window. The size is in
    // bytes, two per sample.
    BoardOf(0).GetDspBus().WriteBlock(address, values.data(), values.size() * sizeof(int16_t), false);
  }
  void WriteWord(uint32_t address, uint32_t value) { BoardOf(0).GetDspBus().Write(address, bus::Width::Word, value); }

  // Host interrupts the DSP took: the first starts the halted core.
  uint64_t DspInterrupts() { return Inspect().DspStarts() + Inspect().HostToDspInterrupts(); }

  CBoardDevice* device_ = nullptr;
};

TEST_F(SignalAcquisitionTest, OscilloscopeValuesAreTheAdcSamplesAndTheRealPartsOfTheDdcPairs) {
  CSignalAcquisition adc(SignalKind::Adc), filter(SignalKind::Filter);
  // ADC trace 3 lies at 0x00050000 + 3·0x1000 and filter trace 15 at 0x00020000 + 15·0x1000. Each
  // trace has its own block at a 0x1000 step.
  const auto a = Noise(2048, 3000, 1), b = Noise(2048, 3000, 2);
  Write(0x00050000 + 0x1000 * 3, a);
  Write(0x00020000 + 0x1000 * 15, b);
  const auto adcValues = adc.Capture(*device_, 3, DisplayMode::Oscilloscope);
  ASSERT_EQ(adcValues.size(), 2048u);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), adcValues.begin()));
  const auto ddcValues = filter.Capture(*device_, 15, DisplayMode::Oscilloscope);
  // The filter block holds 1024 pairs, so the oscilloscope returns 1024 values, each one the
  // even-indexed (real) word of its pair.
  ASSERT_EQ(ddcValues.size(), 1024u);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(ddcValues[i], b[2 * i]) << i;
}

TEST_F(SignalAcquisitionTest, EachTraceReadsItsOwnBlock) {
  struct Case { SignalKind kind; uint32_t base; int traces; };
  for (const Case& c : {Case{SignalKind::Adc, 0x00050000, 4}, Case{SignalKind::Filter, 0x00020000, 16}}) {
    CSignalAcquisition acquisition(c.kind);
    // Block k is filled with 100 + k, so any value read back names the block it came from.
    for (int k = 0; k < c.traces; ++k) Write(c.base + 0x1000 * static_cast<uint32_t>(k), std::vector<int16_t>(2048, static_cast<int16_t>(100 + k)));
    for (int k = 0; k < c.traces; ++k) {
      const auto values = acquisition.Capture(*device_, k, DisplayMode::Oscilloscope);
      ASSERT_FALSE(values.empty());
      EXPECT_EQ(values.front(), 100 + k);
      EXPECT_EQ(values.back(), 100 + k);
    }
    // Trace numbers outside 0..traces−1, whether above or below, give an empty result.
    EXPECT_TRUE(acquisition.Capture(*device_, c.traces, DisplayMode::Oscilloscope).empty());
    EXPECT_TRUE(acquisition.Capture(*device_, -1, DisplayMode::Oscilloscope).empty());
  }
}

TEST_F(SignalAcquisitionTest, NothingIsReadWhenTheWindowDoesNotShowTheBlocks) {
  CSignalAcquisition adc(SignalKind::Adc);
  // With no window mapped, capture returns nothing and both program calls give negative results.
  // The error check gives false rather than an error.
  device_->UnmapWindow();
  EXPECT_TRUE(adc.Capture(*device_, 0, DisplayMode::Oscilloscope).empty());
  EXPECT_FALSE(SignalProgramError(*device_, adc.Program()));
  EXPECT_LT(StartSignalProgram(*device_, adc.Program()), 0);
  EXPECT_LT(RequestSignalBlocks(*device_, adc.Program()), 0);
  // A window mapped at another base does not show the blocks either, so capture stays empty.
  ASSERT_GE(device_->MapWindow(boardmap::kEmifbCe0Base), 0);
  EXPECT_TRUE(adc.Capture(*device_, 0, DisplayMode::Oscilloscope).empty());
}

TEST_F(SignalAcquisitionTest, AdcSpectrumBinsZeroToTwoEqualBinThree) {
  CSignalAcquisition adc(SignalKind::Adc);
  for (int16_t dc : {int16_t{0}, int16_t{5000}, int16_t{-12000}}) {
    // The seed follows the offset, so each offset gets its own noise: dc 0 gives seed 20000, and
    // −12000 gives 8000.
    auto block = Noise(2048, 2000, static_cast<unsigned>(dc + 20000));
    // The sum is clamped as an int before narrowing back to int16, so a shifted sample saturates.
    for (auto& s : block) s = static_cast<int16_t>(std::clamp(s + dc, -32768, 32767));
    Write(0x00050000, block);
    const auto bins = adc.Capture(*device_, 0, DisplayMode::Spectrum);
    ASSERT_EQ(bins.size(), 1024u);
    // Bins 0 to 2 must equal bin 3 whatever the DC offset, so a DC level makes no spike in the
    // lowest bins.
    EXPECT_EQ(bins[0], bins[3]) << "dc " << dc;
    EXPECT_EQ(bins[1], bins[3]) << "dc " << dc;
    EXPECT_EQ(bins[2], bins[3]) << "dc " << dc;
  }
}

TEST_F(SignalAcquisitionTest, ReversedAdcSpectrumRunsFromTheTopBinDown) {
  CSignalAcquisition adc(SignalKind::Adc);
  const auto block = Noise(2048, 4000, 7);
  const auto forward = adc.Transform(block, DisplayMode::Spectrum);
  // Copies the forward spectrum so that the second Transform call cannot change what it is
  // compared with.
  const std::vector<int16_t> plain(forward.begin(), forward.end());
  const auto reversed = adc.Transform(block, DisplayMode::Spectrum, true);
  ASSERT_EQ(reversed.size(), 1024u);
  // Reversal maps bin k to 1023−k, so reversed[0] is the top bin.
  for (size_t k = 0; k < 1024; ++k) ASSERT_EQ(reversed[k], plain[1023 - k]) << k;
}

TEST_F(SignalAcquisitionTest, FullScaleAdcToneLandsNearZeroDecibelsAtItsBin) {
  CSignalAcquisition adc(SignalKind::Adc);
  std::vector<int16_t> block(2048);
  constexpr int kBin = 300;
  for (size_t n = 0; n < block.size(); ++n)
    block[n] = static_cast<int16_t>(std::lround(32767 * std::sin(2 * std::numbers::pi * kBin * n / 2048.0)));
  const auto bins = adc.Transform(block, DisplayMode::Spectrum);
  EXPECT_EQ(Peak(bins), static_cast<size_t>(kBin));
  // Bins are in hundredths of a dB: a bin value of −150 reads −1.5 dB, within the 3 dB allowed.
  EXPECT_NEAR(bins[kBin] * 0.01, 0.0, 3.0) << "dB";
}

TEST_F(SignalAcquisitionTest, ComplexToneAtAQuarterOfTheRatePeaksAtItsSideOfTheCentre) {
  struct Case { double cyclesPerSample; size_t index; };
  CSignalAcquisition filter(SignalKind::Filter);
  // The 1024 filter bins put zero frequency at 512, with 1024 bins across the full rate. So +0.25
  // gives 512+256 = 768, −0.25 gives 256, and +0.125 gives 640.
  for (const Case& c : {Case{0.25, 768}, Case{-0.25, 256}, Case{0.0, 512}, Case{0.125, 640}}) {
    Write(0x00020000 + 0x1000 * 5, ComplexTone(c.cyclesPerSample, 8000));
    const auto bins = filter.Capture(*device_, 5, DisplayMode::Spectrum);
    ASSERT_EQ(bins.size(), 1024u);
    EXPECT_EQ(Peak(bins), c.index) << c.cyclesPerSample;
  }
}

TEST_F(SignalAcquisitionTest, RequestsTheNextBlocksAsEachProgramExpects) {
  struct Case { SignalKind kind; uint32_t status; uint32_t before; uint32_t after; };
  // ADC: the 16-bit value 3 in the low half; filter: bit 0 set, the rest kept.
  const Case cases[] = {
      {SignalKind::Adc, 0x00040000, 0xABCD0000, 0xABCD0003},
      {SignalKind::Adc, 0x00040000, 0x00000000, 0x00000003},
      {SignalKind::Filter, 0x0001FE00, 0x00000000, 0x00000001},
      {SignalKind::Filter, 0x0001FE00, 0x80000006, 0x80000007},
  };
  for (const Case& c : cases) {
    const SignalProgram& program = ProgramOf(c.kind);
    WriteWord(c.status, c.before);
    const uint64_t interrupts = DspInterrupts();
    // A request changes the status word in the way set for the program kind, and it raises exactly
    // one host interrupt.
    EXPECT_GE(RequestSignalBlocks(*device_, program), 0);
    EXPECT_EQ(DspWord(c.status), c.after);
    EXPECT_EQ(DspInterrupts(), interrupts + 1);
    // The error flag follows bit 1 of the word the request leaves. None of these cases sets it.
    EXPECT_EQ(SignalProgramError(*device_, program), (c.after & 2) != 0);
    EXPECT_GE(StartSignalProgram(*device_, program), 0);
    // Starting the program leaves 1 in the status word, for both kinds.
    EXPECT_EQ(DspWord(c.status), 1u);
  }
}

}  // namespace
}  // namespace monitor_test
