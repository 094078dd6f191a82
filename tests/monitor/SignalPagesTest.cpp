// The pages "Сигнал АЦП" and "Сигнал фильтров" and their clock-configuration
// variants on the board model, offscreen. Where values must be exact the
// program is stopped and the test writes the blocks into DSP memory itself.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/BoardMap.h"
#include "monitor/pages/CAdcSignalPage.h"
#include "monitor/pages/CFilterSignalPage.h"
#include "monitor/signal/CGraphCtrl.h"
#include "platform/kernel/Faults.h"
#include "platform/ui/EventLoopClock.h"
#include "sim/ProgramSignature.h"
#include "tests/monitor/DspPageRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

// Turns the page's variant flag into a type, so that one fixture template serves both the plain
// page and its clock variant.
template <bool kVariant>
struct AdcPage : CAdcSignalPage {
  AdcPage() : CAdcSignalPage(kVariant) {}
};
template <bool kVariant>
struct FilterPage : CFilterSignalPage {
  FilterPage() : CFilterSignalPage(kVariant) {}
};

// DSP addresses of each program's status word and of its first block. Further traces follow at
// 0x1000 steps.
constexpr uint32_t kAdcStatus = 0x00040000, kAdcBlocks = 0x00050000;
constexpr uint32_t kFilterStatus = 0x0001FE00, kFilterBlocks = 0x00020000;

std::vector<int16_t> Noise(size_t count, int deviation, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, deviation);
  std::vector<int16_t> v(count);
  // Clamped at ±30000, not the full int16 range, so every sample written stays inside that band.
  for (auto& s : v) s = static_cast<int16_t>(std::clamp(normal(random), -30000.0, 30000.0));
  return v;
}

// Every ADC input carries the same single tone and no noise.
sim::BoardConfig WithTone(double hz, double amplitude, uint32_t configuration = 1) {
  sim::BoardConfig board = Board();
  board.configuration = configuration;
  // Every channel is set to the one tone, replacing the board's default signals.
  for (auto& channel : board.signals) channel = sim::ChannelSignal{{{hz, amplitude}}, 0.0};
  return board;
}

sim::BoardConfig ProgramFailing() {
  sim::BoardConfig board = Board();
  // Sets the model's fault flag, so the signal program reports an error during a live run.
  board.faults.signalProgramError = true;
  return board;
}

// Fixture template over the page type. Members of the dependent base are reached through Base::.
template <typename P>
class SignalPageTest : public DspPageTest<P> {
 protected:
  using Base = DspPageTest<P>;
  // The program stops and cannot be started again by the page's interrupts:
  // the blocks and the status word are the test's from here on.
  void Freeze() {
    // Reset comes first, so the core stops writing the blocks before the test takes them over.
    Base::device_->HoldDsp();
    // Zeroes four 32-bit words, 4 bytes apart, starting at the signature address.
    for (uint32_t i = 0; i < 4; ++i) WriteWord(sim::kProgramSignatureAddress + 4 * i, 0);
    // kStart toggles the acquisition, so it is clicked only while the page runs; clicking at other
    // times would start it.
    if (Base::page_.Running()) Base::Click(CSignalPage::kStart);
  }
  void Write(uint32_t address, const std::vector<int16_t>& values) {
    Base::BoardOf(0).GetDspBus().WriteBlock(address, values.data(), values.size() * sizeof(int16_t), false);
  }
  void WriteWord(uint32_t address, uint32_t value) {
    Base::BoardOf(0).GetDspBus().Write(address, bus::Width::Word, value);
  }
  CGraphCtrl& Graph() { return *Base::page_.Graph(); }
  // Lets the running page take n more sets of blocks from the program.
  void RunTicks(uint64_t n) {
    const uint64_t start = Base::Inspect().HostToDspInterrupts();
    // Counts host-to-DSP interrupts because each of the page's requests raises one. RunUntil fails
    // the test if n more never arrive.
    ASSERT_TRUE(Base::RunUntil([&] { return Base::Inspect().HostToDspInterrupts() >= start + n; }));
  }
  // The point of the trace with the highest value.
  int PeakPoint(int trace) {
    int peak = 0;
    // Starts at point 0 and takes only strictly larger values, so a tie goes to the lowest point.
    for (int i = 1; i < Graph().PointCount(); ++i)
      if (Graph().PointY(trace, i) > Graph().PointY(trace, peak)) peak = i;
    return peak;
  }
  // A spectrum averaged over sixteen fresh blocks.
  void ShowSettledSpectrum() {
    // Mode 1 is the spectrum. The click happens only if it is not already shown; switching
    // restarts the averages, which the ticks then refill.
    if (Base::page_.DisplayModeShown() != 1) Base::Click(CSignalPage::kSpectrum);
    RunTicks(kFreshBlocks);
  }
  // Two interrupts more than the sixteen blocks the spectrum averages.
  static constexpr uint64_t kFreshBlocks = 18;
  // The board configured as at the program's start-up (FPGA, sample clock),
  // so that the programs take real signals.
  void StartLive(const sim::BoardConfig& board) { Base::Start(board, {}, true); }
  // Sends the key to a chosen widget, so a test can check where the key ends up.
  void Key(QWidget* to, int key) { QTest::keyClick(to, static_cast<Qt::Key>(key)); }
  // A trace's check box is found through BoxId. Checked and Enabled read that box's state.
  bool Checked(int trace) { return Base::page_.IsItemChecked(Base::page_.BoxId(trace)); }
  bool Enabled(int trace) { return Base::page_.IsItemEnabled(Base::page_.BoxId(trace)); }
};

// ---- ADC page -------------------------------------------------------------

using AdcPageTest = SignalPageTest<AdcPage<false>>;

TEST_F(AdcPageTest, ShowingLoadsTheProgramAndStartsTheAcquisition) {
  Start();
  // Showing the page loads the program and starts the core exactly once.
  EXPECT_EQ(Inspect().DspStarts(), 1u);
  // Window base 0, the DSP memory in which the blocks lie.
  EXPECT_EQ(device_->m_windowBase, 0u);
  EXPECT_TRUE(page_.Running());
  EXPECT_TRUE(page_.TimerRunning(CAdcSignalPage::kTimer));
  EXPECT_EQ(Text(CSignalPage::kStart), "Остановить");
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Checked(k)) << k;
  // One mask bit per shown trace: 0xF covers traces 0 to 3.
  EXPECT_EQ(Graph().ChannelMask(), 0xFu);
  EXPECT_EQ(Graph().TraceName(0), "A");
  EXPECT_EQ(page_.DisplayModeShown(), 0);
  EXPECT_TRUE(page_.IsItemChecked(CSignalPage::kOscilloscope));
  EXPECT_EQ(Messages(CSignalPage::kDeviceMessage), 0u);
}

TEST_F(AdcPageTest, EachBoxSwitchesItsTrace) {
  Start();
  Click(page_.BoxId(2));
  // Unchecking box 2 clears bit 2, so 0xF becomes 0xB; checking it again gives back 0xF.
  EXPECT_EQ(Graph().ChannelMask(), 0xBu);
  Click(page_.BoxId(2));
  EXPECT_EQ(Graph().ChannelMask(), 0xFu);
}

TEST_F(AdcPageTest, LeavingHoldsTheDspInResetAndUnmapsTheWindow) {
  Start();
  page_.OnKillActive();
  // The filter page, by contrast, leaves the DSP running when it is left.
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
  EXPECT_EQ(device_->m_windowBase, CBoardDevice::kNoMapping);
  EXPECT_FALSE(page_.Running());
  EXPECT_FALSE(page_.TimerRunning(CAdcSignalPage::kTimer));
  EXPECT_EQ(Text(CSignalPage::kStart), "Запустить");
  page_.OnSetActive();
  EXPECT_EQ(Inspect().DspStarts(), 2u) << "the program is loaded again on every show";
  EXPECT_TRUE(page_.Running());
}

TEST_F(AdcPageTest, OscilloscopeShowsTheFirstSamplesOfEachEnabledChannel) {
  Start();
  Freeze();
  std::vector<std::vector<int16_t>> blocks;
  for (uint32_t k = 0; k < 4; ++k) {
    blocks.push_back(Noise(2048, 3000, k));
    Write(kAdcBlocks + 0x1000 * k, blocks.back());
  }
  // Trace 1 is switched off before the tick, so its points stay at 0.
  Click(page_.BoxId(1));
  page_.AcquisitionTick();
  // 2001 points: the oscilloscope shows samples 0 to 2000 of each 2048-sample block.
  ASSERT_EQ(Graph().PointCount(), 2001);
  for (int k : {0, 2, 3})
    for (int i = 0; i < 2001; i += 250) EXPECT_EQ(Graph().PointY(k, i), blocks[k][i]) << k << " " << i;
  EXPECT_EQ(Graph().PointY(1, 5), 0) << "a trace that is off is not read";
  EXPECT_EQ(Graph().BusyPhase(), 1);
  // After the tick the low 16 bits read 3, the same request the acquisition test checks.
  EXPECT_EQ(DspWord(kAdcStatus) & 0xFFFF, 3u) << "the next blocks asked for, the error bit pre-set";
}

TEST_F(AdcPageTest, SpectrumAveragesSixteenBlocksFromZeros) {
  Start();
  Freeze();
  const auto block = Noise(2048, 4000, 11);
  Write(kAdcBlocks, block);
  // F7 sent to the graph switches the page to the spectrum.
  Key(page_.Graph(), Qt::Key_F7);
  ASSERT_EQ(page_.DisplayModeShown(), 1);
  CSignalAcquisition reference(SignalKind::Adc);
  const auto spectrum = reference.Transform(block, DisplayMode::Spectrum);
  const std::vector<int> bins = {0, 3, 100, 700, 1023};
  for (int j = 1; j <= 18; ++j) {
    // Status 1 before each tick means the block was delivered, so the page accepts it and asks
    // again.
    WriteWord(kAdcStatus, 1);  // the program's answer
    page_.AcquisitionTick();
    for (int i : bins) {
      const int v = spectrum[static_cast<size_t>(i)];
      // The average starts from zeros and always divides by 16. After j blocks of one spectrum, a
      // bin shows min(j,16)·v/16: a bin of −4000 reads −1000 after block 4 and −4000 from block 16
      // on.
      ASSERT_EQ(Graph().PointY(0, i), std::min(j, 16) * v / 16) << "block " << j << " bin " << i;
    }
  }
  EXPECT_EQ(Graph().PointY(0, 0), Graph().PointY(0, 3));
  EXPECT_EQ(Graph().PointY(0, 2), Graph().PointY(0, 3));
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 0u) << "the program answered every time";
}

TEST_F(AdcPageTest, ProgramErrorIsReportedOnceAndThenNoDeviceFailure) {
  Start();
  Freeze();
  // Status 2 sets bit 1, the error bit.
  WriteWord(kAdcStatus, 2);
  page_.AcquisitionTick();
  page_.AcquisitionTick();  // 3 left by the first tick: still an error
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 1u);
  EXPECT_EQ(Graph().BusyPhase(), 2) << "the acquisition goes on";
  page_.OnKillActive();
  kernel::FailNext(kernel::Fault::SectionView, 2);  // the loader's view and the page's
  page_.OnSetActive();
  kernel::ClearFaults();
  // The failed views leave nothing mapped. The program message already shown keeps the device
  // message from appearing.
  EXPECT_EQ(device_->m_windowBase, CBoardDevice::kNoMapping);
  page_.AcquisitionTick();
  EXPECT_EQ(Messages(CSignalPage::kDeviceMessage), 0u) << "one flag for both messages";
  // Only the program error opened a message box.
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
}

TEST_F(AdcPageTest, DeviceFailureIsReportedOnceAndThenNoProgramError) {
  Start();
  page_.OnKillActive();
  kernel::FailNext(kernel::Fault::SectionView, 2);  // the loader's view and the page's
  page_.OnSetActive();
  kernel::ClearFaults();
  EXPECT_EQ(Messages(CSignalPage::kDeviceMessage), 1u);
  page_.AcquisitionTick();  // nothing mapped: nothing read, nothing written
  // Busy phase stays at 1: a tick with nothing mapped does not move the graph on.
  EXPECT_EQ(Graph().BusyPhase(), 1);
  page_.OnKillActive();
  page_.OnSetActive();
  // After a good show the program is frozen and made to fail. The device message shown earlier
  // keeps this from opening a second box.
  Freeze();
  WriteWord(kAdcStatus, 2);
  page_.AcquisitionTick();
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
}

// After the one message box a later failure is still seen, on the status
// line; the line shows the latest failure that holds, and clears with it.
TEST_F(AdcPageTest, LaterFailuresShowOnTheStatusLine) {
  Start();
  EXPECT_EQ(Text(CSignalPage::kStatusLine), "");
  Freeze();
  WriteWord(kAdcStatus, 2);
  page_.AcquisitionTick();
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
  // After the program error the status line carries this code.
  EXPECT_NE(Text(CSignalPage::kStatusLine).find("10008"), std::string::npos) << Text(CSignalPage::kStatusLine);
  page_.OnKillActive();
  kernel::FailNext(kernel::Fault::SectionView, 2);  // the loader's view and the page's
  page_.OnSetActive();
  kernel::ClearFaults();
  EXPECT_EQ(shell_.messageBoxes.size(), 1u) << "no second message box";
  // After the device failure the line carries the other code, because it shows the latest failure.
  EXPECT_NE(Text(CSignalPage::kStatusLine).find("10006"), std::string::npos) << Text(CSignalPage::kStatusLine);
  page_.OnKillActive();
  page_.OnSetActive();
  Freeze();
  // Status 0 has no error bit, so this tick clears the line.
  WriteWord(kAdcStatus, 0);
  page_.AcquisitionTick();
  EXPECT_EQ(Text(CSignalPage::kStatusLine), "") << "nothing fails any more";
  WriteWord(kAdcStatus, 2);
  page_.AcquisitionTick();
  EXPECT_NE(Text(CSignalPage::kStatusLine).find("10008"), std::string::npos) << "the program fails again";
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
}

TEST_F(AdcPageTest, F7AndTheRadiosSwitchTheModeAndF8AndTheButtonTheAcquisition) {
  Start();
  // F7 sent to a check box still switches the mode, so the key passes on from the box.
  Key(page_.Item(page_.BoxId(0)), Qt::Key_F7);
  EXPECT_EQ(page_.DisplayModeShown(), 1);
  EXPECT_TRUE(page_.IsItemChecked(CSignalPage::kSpectrum));
  EXPECT_FALSE(page_.IsItemChecked(CSignalPage::kOscilloscope));
  // The spectrum has 1024 points; the oscilloscope has 2001.
  EXPECT_EQ(Graph().PointCount(), 1024);
  Click(CSignalPage::kOscilloscope);
  EXPECT_EQ(page_.DisplayModeShown(), 0);
  EXPECT_EQ(Graph().PointCount(), 2001);
  // F8 stops both the acquisition and its timer; kStart starts them again.
  Key(page_.Graph(), Qt::Key_F8);
  EXPECT_FALSE(page_.Running());
  EXPECT_FALSE(page_.TimerRunning(CAdcSignalPage::kTimer));
  EXPECT_EQ(Text(CSignalPage::kStart), "Запустить");
  Click(CSignalPage::kStart);
  EXPECT_TRUE(page_.Running());
  EXPECT_EQ(Text(CSignalPage::kStart), "Остановить");
}

TEST_F(AdcPageTest, KeysGoToTheGraphFirst) {
  Start();
  QWidget* box = page_.Item(page_.BoxId(0));
  // F5 turns marker 0 on, after which the arrow keys move it.
  Key(box, Qt::Key_F5);
  ASSERT_TRUE(Graph().MarkerAt(0).on);
  Key(box, Qt::Key_Right);
  EXPECT_EQ(Graph().MarkerAt(0).point, 1) << "the arrow moved the marker, not the focus";
  Key(box, Qt::Key_F7);
  EXPECT_EQ(page_.DisplayModeShown(), 1) << "what the graph leaves reaches the page";
}

TEST_F(AdcPageTest, TheTimerKeepsTheGraphMoving) {
  Start();
  // The busy phase rises with the ticks the timer gives, so reaching 2 shows that the timer drives
  // the acquisition.
  ASSERT_TRUE(RunUntil([&] { return Graph().BusyPhase() >= 2; }));
}

TEST_F(AdcPageTest, ResizingKeepsTheGraphStretchedAndTheControlsAtTheBottom) {
  Start();
  struct Place { uint32_t id; QRect rect; };
  std::vector<Place> before;
  // The graph, the first and last boxes, the mode radio and the start button: items that stretch
  // and items that only move.
  for (uint32_t id : {uint32_t{CSignalPage::kGraph}, page_.BoxId(0), page_.BoxId(3), uint32_t{CSignalPage::kOscilloscope},
                      uint32_t{CSignalPage::kStart}})
    before.push_back({id, page_.Item(id)->geometry()});
  page_.resize(page_.width() + 100, page_.height() + 60);
  // Lets the layout handle its pending events before the positions are read.
  RunEvents(20);
  const QRect graph = page_.Item(CSignalPage::kGraph)->geometry();
  EXPECT_EQ(graph.topLeft(), before[0].rect.topLeft());
  // The graph keeps its top-left corner and grows by the full resize.
  EXPECT_EQ(graph.size(), before[0].rect.size() + QSize(100, 60));
  // The boxes only move down; the radio and the start button move down and right.
  for (size_t i : {1u, 2u}) EXPECT_EQ(page_.Item(before[i].id)->geometry(), before[i].rect.translated(0, 60));
  for (size_t i : {3u, 4u}) EXPECT_EQ(page_.Item(before[i].id)->geometry(), before[i].rect.translated(100, 60));
}

TEST_F(AdcPageTest, FullScaleToneLandsNearZeroDecibelsAtItsFrequency) {
  StartLive(WithTone(10.0e6, 1.0));
  ShowSettledSpectrum();
  const int peak = PeakPoint(0);
  // X is in kHz, so 10 MHz must read 10000 within 40. Y is in hundredths of a dB and must lie
  // within 4 dB.
  EXPECT_NEAR(Graph().PointX(peak), 10000, 40) << "kHz";
  EXPECT_NEAR(Graph().PointY(0, peak) * 0.01, 0.0, 4.0) << "dB";
}

// The default signals fill the oscilloscope's fixed range without clipping
// it, on every input.
TEST_F(AdcPageTest, DefaultSignalsFitTheOscilloscope) {
  StartLive(Board());
  RunTicks(3);
  for (int trace = 0; trace < 4; ++trace) {
    int peak = 0;
    for (int i = 0; i < Graph().PointCount(); ++i) peak = std::max(peak, std::abs(Graph().PointY(trace, i)));
    EXPECT_LE(peak, Graph().FullY().max) << "trace " << trace;
    // More than a third of full scale, so each trace shows its signal.
    EXPECT_GT(peak, Graph().FullY().max / 3) << "trace " << trace << " shows its signal";
  }
}

TEST_F(AdcPageTest, ToneAt140MegahertzFoldsTo20) {
  StartLive(WithTone(140.0e6, 0.5));
  ShowSettledSpectrum();
  // On the plain page the 140 MHz tone reads at 20000 kHz; the variant page reads the same tone at
  // 140000.
  EXPECT_NEAR(Graph().PointX(PeakPoint(2)), 20000, 40) << "kHz";
}

TEST_F(AdcPageTest, ProgramErrorFaultShowsItsMessageOnce) {
  StartLive(ProgramFailing());
  RunTicks(4);
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 1u);
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
}

// A tick that comes late, right after the last tick's request (the window
// was busy), finds the request not yet answered: that is no error of a sound
// board, in either display mode; the acquisition goes on.
TEST_F(AdcPageTest, ALateTickDoesNotFailASoundBoard) {
  StartLive(Board());
  for (int mode : {0, 1}) {
    if (page_.DisplayModeShown() != mode) Click(mode == 1 ? CSignalPage::kSpectrum : CSignalPage::kOscilloscope);
    // Two ticks back to back: the second finds the first tick's request not yet answered.
    page_.AcquisitionTick();
    page_.AcquisitionTick();
    // Three normal ticks follow. Neither mode may raise a message or a status line.
    RunTicks(3);
  }
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 0u);
  EXPECT_EQ(Text(CSignalPage::kStatusLine), "");
}

// A request that stays unanswered for a whole tick of board time is still
// the program's failure.
TEST_F(AdcPageTest, ARequestUnansweredForATickIsAnError) {
  Start();
  Freeze();
  WriteWord(kAdcStatus, 0);
  page_.AcquisitionTick();  // asks: 3 until the program answers, which it never does
  page_.AcquisitionTick();
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 0u) << "not judged before its tick";
  // A whole tick of board time passes, so the next tick judges the request that is still
  // unanswered.
  ui::RunEventsFor(std::chrono::milliseconds(CSignalPage::kTickMs));
  page_.AcquisitionTick();
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 1u);
}

// ---- ADC clock variant -----------------------------------------------------

using AdcVariantPageTest = SignalPageTest<AdcPage<true>>;

// Configuration 2 selects the second sample clock.
sim::BoardConfig SecondClock() {
  sim::BoardConfig board = Board();
  board.configuration = 2;
  return board;
}

// At 92 MHz the 47-93 MHz band lies in the clock's second, mirrored zone
// (46-92 MHz): the spectrum runs reversed, from the first bin above 47 MHz.
TEST_F(AdcVariantPageTest, SecondClockSpectrumRunsReversedFromTheBandsFirstBin) {
  StartLive(SecondClock());
  Freeze();
  const auto block = Noise(2048, 4000, 5);
  Write(kAdcBlocks, block);
  Key(page_.Graph(), Qt::Key_F7);
  EXPECT_TRUE(page_.ReversedSpectrum());
  // Offset 22 drops the bins below the band, so point 0 is bin 22 of the reversed spectrum and
  // 1024 − 22 = 1002 points remain.
  EXPECT_EQ(page_.StartOffset(), 22);
  // The x range runs from 47033 to 92000 kHz.
  EXPECT_EQ(Graph().FullX().min, 47033);
  EXPECT_EQ(Graph().FullX().max, 92000);
  ASSERT_EQ(Graph().PointCount(), 1002);
  CSignalAcquisition reference(SignalKind::Adc);
  const auto reversed = reference.Transform(block, DisplayMode::Spectrum, true);
  page_.AcquisitionTick();
  // One tick into a zeroed average shows the reversed bin divided by 16.
  for (int i : {0, 1, 500, 1001}) EXPECT_EQ(Graph().PointY(0, i), reversed[22 + static_cast<size_t>(i)] / 16) << i;
  Key(page_.Graph(), Qt::Key_F7);
  EXPECT_TRUE(page_.ReversedSpectrum()) << "the oscilloscope leaves the placement as it was";
  EXPECT_EQ(page_.StartOffset(), 22);
  // The oscilloscope uses the same offset: points 0 to 2007 are samples 22 to 2029.
  EXPECT_EQ(Graph().PointCount(), 2008);
  page_.AcquisitionTick();
  EXPECT_EQ(Graph().PointY(0, 0), block[22]);
  EXPECT_EQ(Graph().PointY(0, 2007), block[2029]);
}

TEST_F(AdcVariantPageTest, ToneAt140MegahertzShowsAt140) {
  StartLive(WithTone(140.0e6, 0.5));
  ShowSettledSpectrum();
  EXPECT_NEAR(Graph().PointX(PeakPoint(1)), 140000, 40) << "kHz";
}

// Tones off the band's centre read at their own frequency, not mirrored
// about it.
struct VariantTone {
  const char* name;
  double hz;
  uint32_t configuration;
};

class AdcVariantToneTest : public SignalPageTest<AdcPage<true>>, public testing::WithParamInterface<VariantTone> {};

TEST_P(AdcVariantToneTest, ReadsAtItsInputFrequency) {
  const VariantTone& t = GetParam();
  StartLive(WithTone(t.hz, 0.5, t.configuration));
  ShowSettledSpectrum();
  // One bin in kHz is the configuration's sample clock divided by 2048, then by 1000. The peak
  // must lie within one bin of the tone.
  const double binKhz = AdcSampleClockHz(static_cast<int32_t>(t.configuration)) / 2048 / 1000;
  EXPECT_NEAR(Graph().PointX(PeakPoint(1)), t.hz / 1000, binKhz) << "kHz";
}

// The name field names each instance of the suite.
INSTANTIATE_TEST_SUITE_P(Tones, AdcVariantToneTest,
                         testing::Values(VariantTone{"At139_975MHz", 139.975e6, 1}, VariantTone{"At155MHz", 155.0e6, 1},
                                         VariantTone{"At70MHzSecondClock", 70.0e6, 2},
                                         VariantTone{"At80MHzSecondClock", 80.0e6, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdcVariantPageTest, FirstClockSpectrumRunsReversedOverTheMirroredZone) {
  Start();
  Key(page_.Graph(), Qt::Key_F7);
  EXPECT_TRUE(page_.ReversedSpectrum()) << "120-160 MHz is the 80 MHz clock's fourth zone";
  EXPECT_EQ(page_.StartOffset(), 0);
  // The x range runs from 120039 to 160000 kHz over all 1024 points, with no offset.
  EXPECT_EQ(Graph().FullX().min, 120039);
  EXPECT_EQ(Graph().FullX().max, 160000);
  EXPECT_EQ(Graph().PointCount(), 1024);
}

// ---- filter page ------------------------------------------------------------

using FilterPageTest = SignalPageTest<FilterPage<false>>;

TEST_F(FilterPageTest, OneChipEnablesItsFourBoxesAndPlusStillSwitchesAllSixteen) {
  // With Board(1), only boxes 0 to 3 are checked and enabled.
  Start(Board(1));
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(Checked(k), k < 4) << k;
    EXPECT_EQ(Enabled(k), k < 4) << k;
  }
  EXPECT_EQ(Graph().ChannelMask(), 0xFu);
  EXPECT_EQ(Graph().TraceName(0), "1");
  // Plus shows all sixteen traces, including those whose boxes are disabled, giving mask 0xFFFF.
  Key(page_.Graph(), Qt::Key_Plus);
  EXPECT_EQ(Graph().ChannelMask(), 0xFFFFu);
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(Checked(k)) << k;
  Key(page_.Graph(), Qt::Key_F5);
  ASSERT_TRUE(Graph().MarkerAt(0).on);
  // Minus hides every trace, and a marker on a hidden trace is switched off.
  Key(page_.Graph(), Qt::Key_Minus);
  EXPECT_EQ(Graph().ChannelMask(), 0u);
  for (int k = 0; k < 16; ++k) EXPECT_FALSE(Checked(k)) << k;
  EXPECT_FALSE(Graph().MarkerAt(0).on) << "no marker on a hidden trace";
  Key(page_.Graph(), Qt::Key_Equal);
  EXPECT_EQ(Graph().ChannelMask(), 0xFFFFu) << "the key that carries \"+\"";
}

TEST_F(FilterPageTest, FourChipsEnableAllSixteenBoxes) {
  Start(Board(4));
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(Checked(k) && Enabled(k)) << k;
  EXPECT_EQ(Graph().ChannelMask(), 0xFFFFu);
  Click(page_.BoxId(9));
  // Unchecking box 9 clears bit 9, so 0xFFFF becomes 0xFDFF.
  EXPECT_EQ(Graph().ChannelMask(), 0xFDFFu);
}

TEST_F(FilterPageTest, LeavingLeavesTheDspRunning) {
  Start();
  page_.OnKillActive();
  // The DSP keeps running; only the window is unmapped and the timer stopped.
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Running);
  EXPECT_EQ(device_->m_windowBase, CBoardDevice::kNoMapping);
  EXPECT_FALSE(page_.TimerRunning(CFilterSignalPage::kTimer));
}

TEST_F(FilterPageTest, OscilloscopeShowsTheRealPartsAndTheSpectrumCentresZeroFrequency) {
  Start();
  Freeze();
  // 0x10 has a bit other than bit 0 set, so the test can check that the tick keeps it.
  WriteWord(kFilterStatus, 0x10);
  std::vector<int16_t> tone(2048);
  for (size_t n = 0; n < 1024; ++n) {
    // A complex tone at minus a quarter of the rate: e^(-i pi n / 2).
    constexpr int16_t kRe[] = {8000, 0, -8000, 0}, kIm[] = {0, -8000, 0, 8000};
    tone[2 * n] = kRe[n % 4];
    tone[2 * n + 1] = kIm[n % 4];
  }
  Write(kFilterBlocks + 0x1000 * 6, tone);
  page_.AcquisitionTick();
  EXPECT_EQ(DspWord(kFilterStatus), 0x11u) << "bit 0 set, the others kept";
  // 1001 points: the real parts of the block's first 1001 pairs.
  ASSERT_EQ(Graph().PointCount(), 1001);
  for (int i : {0, 1, 2, 3, 1000}) EXPECT_EQ(Graph().PointY(6, i), tone[2 * static_cast<size_t>(i)]) << i;
  Click(CSignalPage::kSpectrum);
  ASSERT_EQ(page_.DisplayModeShown(), 1);
  // Sixteen ticks fill the averages.
  for (int j = 0; j < 16; ++j) page_.AcquisitionTick();
  int peak = 0;
  for (int i = 1; i < 1024; ++i)
    if (Graph().PointY(6, i) > Graph().PointY(6, peak)) peak = i;
  // Minus a quarter of the rate lands at bin 512 − 256 = 256.
  EXPECT_EQ(peak, 256);
  EXPECT_NEAR(Graph().PointX(peak), -250, 1);
}

TEST_F(FilterPageTest, ProgramErrorFaultShowsItsMessageOnce) {
  StartLive(ProgramFailing());
  RunTicks(4);
  EXPECT_EQ(Messages(CSignalPage::kProgramMessage), 1u);
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
}

// ---- filter clock variant ---------------------------------------------------

using FilterVariantPageTest = SignalPageTest<FilterPage<true>>;

TEST_F(FilterVariantPageTest, MovingTheCarrierMovesThePeakByAsMuch) {
  // 3 kHz above the 140 MHz centre; the spectrum's world unit is 10 Hz.
  StartLive(WithTone(140.003e6, 0.5));
  ShowSettledSpectrum();
  const int before = Graph().PointX(PeakPoint(0));
  // The carrier word of chip 1, channel 1 moved by 5 kHz, as the input page would.
  constexpr double kClock = 80.0e6, kStepHz = 5000.0;
  // The acquisition stops before the window is moved to the device registers.
  Click(CSignalPage::kStart);
  device_->UnmapWindow();
  // Through the EMIFB CE0 window, word 0x0005 of device 0 is read and then written.
  ASSERT_GE(device_->MapWindow(boardmap::kEmifbCe0Base), 0);
  uint32_t word = 0;
  ASSERT_GE(device_->DeviceRead(0, 0x0005, &word), 0);
  // The step in carrier-word units is 5000 · 2^32 / 80e6 = 268435.456, rounded to 268435.
  const auto step = static_cast<int32_t>(std::lround(kStepHz * 4294967296.0 / kClock));
  // Subtracting the step moves the carrier word; only the size of the peak's shift is checked.
  ASSERT_GE(device_->DeviceWrite(0, 0x0005, word - static_cast<uint32_t>(step)), 0);
  device_->UnmapWindow();
  // The window goes back to base 0 before the acquisition restarts.
  ASSERT_GE(device_->MapWindow(0), 0);
  Click(CSignalPage::kStart);
  Click(CSignalPage::kSpectrum);  // the averages start again
  RunTicks(kFreshBlocks);
  const int after = Graph().PointX(PeakPoint(0));
  // 5 kHz in 10 Hz units is 500, allowed to be off by 10.
  EXPECT_NEAR(std::abs(after - before), kStepHz / 10, 10) << before << " -> " << after;
}

// The four channels of a chip mix four carriers (20.00-20.03 MHz, images
// 140.00-139.97 MHz): a tone at 139.99 MHz reads at 139.99 MHz in each.
TEST_F(FilterVariantPageTest, ATonePeaksAtItsInputFrequencyInEveryChannel) {
  StartLive(WithTone(139.99e6, 0.5));
  ShowSettledSpectrum();
  for (int trace = 0; trace < 4; ++trace)
    EXPECT_NEAR(Graph().PointX(PeakPoint(trace)), 13999000, 5) << "trace " << trace << ", 10 Hz units";
}

TEST_F(FilterVariantPageTest, ShowingLoadsTheModuleConfigurationAndSynchronisesFirst) {
  Start();
  // Showing the variant page strobes the mezzanine synchronisation at least once.
  EXPECT_GT(Inspect().MezzanineSyncStrobes(), 0u);
  EXPECT_EQ(device_->m_windowBase, 0u) << "the program's memory is shown afterwards";
  EXPECT_EQ(Messages(CSignalPage::kDeviceMessage), 0u);
  const uint64_t strobes = Inspect().MezzanineSyncStrobes();
  page_.OnKillActive();
  page_.OnSetActive();
  EXPECT_GT(Inspect().MezzanineSyncStrobes(), strobes) << "on every show";
}

TEST_F(FilterVariantPageTest, TheConfigurationIsLoadedBeforeTheSynchronisation) {
  LibraryFiles files;
  // With the fake library, the device calls are recorded as strings.
  files.vornex = kFakeVornex;
  Start(Board(), files);
  const auto& calls = Fake(*device_).calls;
  const auto load = std::find(calls.begin(), calls.end(), "ConfigLoadResource 0 211");
  ASSERT_NE(load, calls.end());
  // The synchronisation call is searched for from the resource load onward, so it must come after
  // the load.
  EXPECT_NE(std::find(load, calls.end(), "Device_Synchro 0 65535 0"), calls.end());
}

}  // namespace
}  // namespace monitor_test
