/*
 * Tests SettingsEditor, which edits the module's image of one chip, or of one channel of a chip,
 * and sends accepted changes through FakeModule's read and write callbacks. SetUp resets the
 * shared fake, builds a CVORNEX over it and clears the access log, so each test sees only its own
 * accesses. Refused settings must leave both the image and the fake untouched. Accepted input and
 * filter settings write the channel and end with a write of 0 to 0xF80A. Routing and filter
 * changes also change the output rates the module reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "mezzlib/CVORNEX.h"
#include "mezzlib/SettingsEditor.h"
#include "tests/mezzlib/FakeModule.h"
#include "tests/mezzlib/FilterChains.h"

namespace {

class SettingsEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeModule::Get().Reset();
    module_ = std::make_unique<vornex::CVORNEX>(&FakeModule::Read, &FakeModule::Write);
    // The log is cleared after construction, so any accesses made while building the module are
    // not counted.
    FakeModule::Get().ClearLog();
  }
  static FakeModule& fake() { return FakeModule::Get(); }
  std::unique_ptr<vornex::CVORNEX> module_;
};

TEST_F(SettingsEditorTest, InputIsValidatedInOrderAndChangesNothingWhenRefused) {
  // The arguments are chip 1 and channel 2, as the chip and address checks in the next test show.
  vornex::SettingsEditor editor(*module_, 1, 2);
  const ChannelConfig before = editor.Channel();
  struct Case { vornex::InputSettings s; uint32_t message; };
  vornex::InputSettings good;
  // Decimation 80 makes the otherwise default input valid, so each case breaks only the fields it
  // sets.
  good.cicDecimation = 80;
  // The expected ids show the check order: noise 10009, centre frequency 10010, phase 10011, CIC
  // decimation 10012.
  Case cases[4] = {{good, 10009}, {good, 10010}, {good, 10011}, {good, 10012}};
  cases[0].s.noiseLevel = 51;
  // With two bad fields, only the first in check order is reported; case 2 likewise reports phase
  // before decimation.
  cases[0].s.phase = 400;  // noise is checked first
  cases[1].s.centreFrequency = 40000000;
  cases[2].s.phase = 360;
  cases[2].s.cicDecimation = 3;
  cases[3].s.cicDecimation = 3;
  for (const Case& c : cases) {
    const auto failure = editor.ApplyInput(c.s);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message, c.message);
  }
  // memcmp over the whole ChannelConfig proves that not even one field of a refused input reached
  // the image.
  EXPECT_EQ(std::memcmp(&editor.Channel(), &before, sizeof before), 0);
  EXPECT_TRUE(fake().accesses.empty());
}

TEST_F(SettingsEditorTest, InputApplySendsTheChannelThenSynchronises) {
  vornex::SettingsEditor editor(*module_, 1, 2);
  vornex::InputSettings s;
  s.centreFrequency = -20000000;
  s.cicDecimation = 80;
  s.cicOrder = 5;
  ASSERT_FALSE(editor.ApplyInput(s).has_value());
  EXPECT_EQ(fake().chips[1][0x2005], 0x40000000u);
  // Address 0x2002 is channel 2 register 2, and decimation 80 is stored there as 79.
  EXPECT_EQ(fake().chips[1][0x2002], 79u);
  EXPECT_EQ(fake().chipWrites.back(), (ChipAccess{1, 0xF80A, 0})) << "ends with the synchronisation strobe";
  // A negative centre frequency is reported back as the positive carrier 20000000, with the input
  // at the 80 MHz default clock.
  EXPECT_EQ(editor.CarrierFrequency(), 20000000);
  EXPECT_EQ(editor.InputFrequency(), 80000000u);
}

TEST_F(SettingsEditorTest, AgcValidationFollowsModeAndLoop) {
  vornex::SettingsEditor editor(*module_, 0, 0);
  vornex::AgcSettings s;
  s.minimumGain = 20;
  s.maximumGain = 19;
  auto failure = editor.ApplyAgc(s);
  ASSERT_TRUE(failure.has_value());
  // 10014 with bounds 20..96 means the maximum gain must be at least the minimum gain.
  EXPECT_EQ(failure->message, 10014u);
  EXPECT_EQ(failure->low, 20);
  EXPECT_EQ(failure->high, 96);

  s.mode = vornex::kAgcFixed;  // the maximum, threshold and rates are not looked at
  s.threshold = 50;
  s.attack[0] = 5;
  EXPECT_FALSE(editor.ApplyAgc(s).has_value());
  // In fixed mode, register 0x11 holds the minimum gain's code in both its 16-bit halves.
  EXPECT_EQ(editor.Channel().control[0x11], (vornex::EncodeGain(20) << 16) | vornex::EncodeGain(20));

  s = vornex::AgcSettings{};
  s.loop = vornex::kAgcLoop2;
  s.attack[0] = 5;  // loop 1 is off
  // With only loop 2 running, loop 1's out-of-range attack rate is not checked.
  EXPECT_FALSE(editor.ApplyAgc(s).has_value());
  s.decay[1] = 2;
  failure = editor.ApplyAgc(s);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, 10017u);
  s.loop = vornex::kAgcLoop1;
  // Switching to loop 1 brings its attack rate under check, and it fails with 10016.
  failure = editor.ApplyAgc(s);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, 10016u);
}

TEST_F(SettingsEditorTest, RoutingWritesTheWordAndRecomputesRates) {
  // With no channel given, the editor works on the whole chip, here chip 3.
  vornex::SettingsEditor editor(*module_, 3);
  vornex::RoutingSwitches s{};
  s[4] = 1;
  s[0] = 1;
  editor.ApplyRouting(s);
  // Switch 0 on sets bit 12, and the four on-when-clear switches, all off, keep bits 10, 9, 8 and
  // 7 set.
  const uint32_t expected = (1u << 12) | (1u << 10) | (1u << 9) | (1u << 8) | (1u << 7);
  EXPECT_EQ(editor.Chip().globals[1], expected);
  // Exactly one write reaches the chip: global 1 at 0xF801.
  EXPECT_EQ(fake().chipWrites, (std::vector<ChipAccess>{{3, 0xF801, expected}}));
}

TEST_F(SettingsEditorTest, DetectorWritesInputControlThenRearms) {
  vornex::SettingsEditor editor(*module_, 2);
  vornex::DetectorSettings s;
  s.inputSource = 1;
  s.interval = 1;
  editor.ApplyDetector(s);
  const uint32_t input = editor.Chip().globals[4];
  const uint32_t control = editor.Chip().globals[5];
  EXPECT_EQ(input, 0x2000u);
  EXPECT_EQ(control, 0x100000u);
  // The input word goes first, then control, then a 0 to 0xF806 to rearm the detector.
  EXPECT_EQ(fake().chipWrites, (std::vector<ChipAccess>{{2, 0xF804, input}, {2, 0xF805, control}, {2, 0xF806, 0}}));
}

TEST_F(SettingsEditorTest, DetectorPollReadsOnlyWhenTheStatusSaysSo) {
  vornex::SettingsEditor editor(*module_, 2);
  // With status bit 1 clear, polling gives nothing and writes nothing.
  EXPECT_FALSE(editor.PollDetector().has_value());
  EXPECT_TRUE(fake().chipWrites.empty());
  fake().chipStatus[2] = 0x0002;
  fake().chips[2][0xF806] = 12345;
  EXPECT_EQ(editor.PollDetector(), 12345u);
  // Once read, the result register is cleared for the next measurement.
  EXPECT_EQ(fake().chips[2][0xF806], 0u);
}

TEST_F(SettingsEditorTest, CurrentGainIsReadAndCleared) {
  vornex::SettingsEditor editor(*module_, 0, 3);
  // Address 0x300F is channel 3 register 0x0F. Its raw value 0x1000 must read as 12.04 and be
  // cleared afterwards.
  fake().chips[0][0x300F] = 0x1000;
  EXPECT_NEAR(editor.PollCurrentGain(), 12.04, 1e-9);
  EXPECT_EQ(fake().chips[0][0x300F], 0u);
}

TEST_F(SettingsEditorTest, ARefusedChainLeavesImageAndChipAlone) {
  vornex::SettingsEditor editor(*module_, 0, 1);
  const ChannelConfig before = editor.Channel();
  // The oversized chain is refused before anything is written, so the image and the fake stay as
  // they were.
  const vornex::FilterChainSettings big = testing_support::OversizedChain();
  EXPECT_FALSE(editor.ApplyFilterChain(big));
  EXPECT_EQ(std::memcmp(&editor.Channel(), &before, sizeof before), 0);
  EXPECT_TRUE(fake().accesses.empty());
}

TEST_F(SettingsEditorTest, AnAcceptedChainIsSentAndSetsTheOutputRate) {
  vornex::SettingsEditor input(*module_, 0, 1);
  vornex::InputSettings in;
  in.cicDecimation = 80;
  ASSERT_FALSE(input.ApplyInput(in).has_value());
  vornex::FilterChainSettings s;
  s.stageOn[0] = s.stageOn[1] = true;
  s.stageDecimation[0] = 5;
  s.stageDecimation[1] = 4;
  ASSERT_TRUE(input.ApplyFilterChain(s));
  EXPECT_EQ(fake().chips[0][0x1104], 0x290804C8u);
  // 80 MHz / 80 (CIC) / 5 / 4 = 50000 Hz.
  EXPECT_EQ(input.OutputFrequency(), 50000u);
  EXPECT_EQ(fake().chipWrites.back(), (ChipAccess{0, 0xF80A, 0}));
}

TEST_F(SettingsEditorTest, OutputRatesFollowTheRouting) {
  for (int c = 0; c < 2; ++c) {
    vornex::SettingsEditor e(*module_, 0, c);
    vornex::InputSettings in;
    in.cicDecimation = c == 0 ? 80 : 40;
    ASSERT_FALSE(e.ApplyInput(in).has_value());
    vornex::FilterChainSettings s;
    s.stageOn[0] = true;
    s.stageDecimation[0] = 2;
    ASSERT_TRUE(e.ApplyFilterChain(s));
  }
  // Channel 0 gives 80 MHz / 80 / 2 = 500000, and channel 1 gives 80 MHz / 40 / 2 = 1000000.
  EXPECT_EQ(module_->OutputRate(0, 0), 500000u);
  EXPECT_EQ(module_->OutputRate(0, 1), 1000000u);
  vornex::SettingsEditor routing(*module_, 0);
  vornex::RoutingSwitches sw = vornex::DecodeRouting(routing.Chip().globals[1]);
  sw[0] = 1;  // bit 12: channel 1 takes channel 0's output
  sw[1] = 0;  // bit 10 set: channel 1 fed from channel 0
  routing.ApplyRouting(sw);
  // Once fed from channel 0's 500000, channel 1's stage of 2 gives 250000.
  EXPECT_EQ(module_->OutputRate(0, 1), 250000u);
}

TEST_F(SettingsEditorTest, TheClockStaysInItsRange) {
  // A refused clock leaves the 80 MHz default in place.
  EXPECT_FALSE(module_->SetClock(9999));
  EXPECT_EQ(module_->Clock(), 80000000u);
  EXPECT_TRUE(module_->SetClock(100000000));
  EXPECT_EQ(module_->Clock(), 100000000u);
}

}  // namespace
