/*
 * Edits a channel's filter chain: three half-band stages, each usable only while every earlier
 * stage is on, then the resampler, interpolator, output path and FIFO delay. DecodeFields shows
 * the decoded stored chain. TakeControls reads the controls, refuses a bad stage decimation or a
 * chain CheckFilterChain rejects, and keeps the result for StoreSettings, which hands it to
 * SettingsEditor. The resampler clock spin's range follows the rate reaching the resampler, and is
 * recomputed whenever a stage, a decimation or an edit changes.
 */
#include "mezzlib/pages/CISL5216FilterPage3.h"

#include <cmath>

#include "mezzlib/FieldText.h"
#include "mezzlib/SettingsEditor.h"
#include "mezzlib/pages/ChoiceLists.h"
#include "mezzlib/pages/FixedBitsView.h"
#include "platform/os/Strings.h"

namespace vornex {
namespace {

using Page = CISL5216FilterPage3;

constexpr uint32_t kChainRefused = 10221;
constexpr uint32_t kBadDecimation = 10223;
// Spin position -1 stands for auto, so the FIFO delay spin runs from -1 to kLastDelay.
constexpr int kAutoPosition = -1;
constexpr int kLastDelay = 4096;
constexpr uint32_t kAutoText = 10435;
constexpr uint32_t kShiftOnBit = 1u << 14;

struct StageControls {
  uint32_t box;
  uint32_t kind;
  uint32_t decimation;
  uint32_t spin;
};
constexpr StageControls kStages[3] = {
    {Page::kStage1, Page::kKind1, Page::kDecimation1, Page::kDecimation1Spin},
    {Page::kStage2, Page::kKind2, Page::kDecimation2, Page::kDecimation2Spin},
    {Page::kStage3, Page::kKind3, Page::kDecimation3, Page::kDecimation3Spin},
};

// The field shows the setting's "auto" in the user's language.
std::string AutoText() { return os::LoadString(os::ThisModule(), kAutoText).value_or(kAutoDelayText); }
// The stored setting and the shown text differ only for auto: the setting uses kAutoDelayText and
// the field uses the localized string, while any other text passes both ways unchanged.
std::string ShownDelay(const std::string& setting) { return setting == kAutoDelayText ? AutoText() : setting; }
std::string DelaySetting(const std::string& shown) { return shown == AutoText() ? kAutoDelayText : shown; }

bool IsDelayText(const std::string& text) {
  if (text == AutoText()) return true;
  const std::optional<int64_t> n = ParseInteger(text);
  // A number must lie between 0 and 4096 and be written without a sign, so "+5", "-0" and "4097"
  // are refused whatever ParseInteger makes of them.
  return n && *n >= 0 && *n <= kLastDelay && text.find_first_of("+-") == std::string::npos;
}

}  // namespace

CISL5216FilterPage3::CISL5216FilterPage3(int32_t module, int32_t chip, int32_t channel)
    : CVornexPage(170, module, chip, channel) {}

void CISL5216FilterPage3::SetUpControls() {
  FillList(kMode, choices::kFilterMode);
  SelectListItem(kMode, 0);
  for (const StageControls& s : kStages) {
    FillList(s.kind, choices::kHalfBandKind);
    const SettingRange& range = RangeOf(Setting::kFilterDecimation);
    SetSpinRange(s.spin, static_cast<int>(range.low), static_cast<int>(range.high));
    // The stage decimations set the resampler's input rate, so each spin step also recomputes the
    // resampler clock range.
    OnSpin(s.spin, [this, field = s.decimation](int position) {
      SetFieldText(field, std::to_string(position));
      UpdateResamplerRange();
    });
  }
  FillList(kShift, choices::kResamplerShift);
  FillList(kInterpolatorKind, choices::kInterpolatorKind);
  FillList(kOutputPath, choices::kOutputPath);
  OnSpin(kResamplerClockSpin, [this](int position) { SetFieldText(kResamplerClock, std::to_string(position)); });
  SetSpinRange(kFifoDelaySpin, kAutoPosition, kLastDelay);
  OnSpin(kFifoDelaySpin, [this](int position) {
    SetFieldText(kFifoDelay, position == kAutoPosition ? AutoText() : std::to_string(position));
  });
}

void CISL5216FilterPage3::DecodeFields() {
  const FilterChainSettings s =
      DecodeFilterChain(Object()->Image().chips[m_chip].channels[m_channel], Object()->Clock());
  for (size_t i = 0; i < 3; ++i) {
    CheckItem(kStages[i].box, s.stageOn[i]);
    SelectListItem(kStages[i].kind, s.stageKind[i]);
    SetFieldText(kStages[i].decimation, std::to_string(s.stageDecimation[i]));
    SetSpinPosition(kStages[i].spin, static_cast<int>(s.stageDecimation[i]));
  }
  CheckItem(kResampler, s.resamplerOn);
  SetFieldText(kResamplerClock, std::to_string(s.resamplerClock));
  SelectListItem(kShift, s.resamplerShift);
  CheckItem(kInterpolator, s.interpolatorOn);
  SelectListItem(kInterpolatorKind, s.interpolatorKind);
  SelectListItem(kOutputPath, s.outputPath);
  SetFieldText(kFifoDelay, ShownDelay(s.fifoDelay));
  SetSpinPosition(kFifoDelaySpin, kAutoPosition);
  // The range is recomputed from the stage fields just shown, before the clock spin is positioned
  // inside it.
  UpdateResamplerRange();
  SetSpinPosition(kResamplerClockSpin, static_cast<int>(s.resamplerClock));
}

// Other pages change what the chain reads (CIC decimation, clock, outputs).
void CISL5216FilterPage3::OnSetActive() {
  if (!Object()) return;
  OnCancel();
}

uint32_t CISL5216FilterPage3::ResamplerInputRate() const {
  const ChannelConfig& channel = Object()->Image().chips[m_chip].channels[m_channel];
  // The +1 makes a field of 0 divide by 1. For example, a clock of 80000000 with low bits 3 gives
  // 20000000, and two checked, enabled stages decimating by 2 bring it to 5000000.
  uint32_t rate = Object()->Clock() / ((channel.control[0x02] & 0xFFFF) + 1);
  for (const StageControls& s : kStages) {
    // The first stage that is unchecked or disabled ends the chain; an unparsable or non-positive
    // decimation leaves the rate as it is.
    if (!IsItemChecked(s.box) || !IsItemEnabled(s.box)) break;
    const std::optional<int64_t> d = ParseInteger(FieldText(s.decimation));
    if (d && *d > 0) rate /= static_cast<uint32_t>(*d);
  }
  return rate;
}

void CISL5216FilterPage3::UpdateResamplerRange() {
  if (!Object()) return;
  const uint32_t rate = ResamplerInputRate();
  // The low end rounds rate/4 to the nearest integer: a rate of 5000000 allows 1250000 to 5000000,
  // and a rate of 6 allows 2 to 6.
  SetSpinRange(kResamplerClockSpin, static_cast<int>((rate + 2) / 4), static_cast<int>(rate));
}

void CISL5216FilterPage3::OnControl(uint32_t id, int code) {
  // Text that is not a valid delay is replaced by auto at once, spin included.
  if (id == kFifoDelay && code == ui::kEditChange) KeepFifoDelay();
  // A stage going off takes the later ones with it.
  if (code == ui::kClicked && (id == kStage1 || id == kStage2) && !IsItemChecked(id)) {
    CheckItem(kStage3, false);
    if (id == kStage1) CheckItem(kStage2, false);
  }
  CVornexPage::OnControl(id, code);
  if (code == ui::kClicked || code == ui::kEditChange) UpdateResamplerRange();
}

void CISL5216FilterPage3::KeepFifoDelay() {
  if (!IsDelayText(FieldText(kFifoDelay))) {
    SetFieldText(kFifoDelay, AutoText());
    SetSpinPosition(kFifoDelaySpin, kAutoPosition);
  }
}

void CISL5216FilterPage3::UpdateEnables() {
  // A stage's box is enabled only while all earlier stages are on; for example, stage 1 off
  // disables the boxes of stages 2 and 3.
  bool previousOn = true;
  for (const StageControls& s : kStages) {
    EnableItem(s.box, previousOn);
    const bool on = previousOn && IsItemChecked(s.box);
    EnableItems({s.kind, s.decimation, s.spin}, on);
    previousOn = on;
  }
  const bool resampler = IsItemChecked(kResampler);
  EnableItems({kResamplerClock, kResamplerClockSpin}, resampler);
  // The shift list is disabled when FixedBitsView::Any finds bit 14 in this channel's control word
  // 0x0A, even with the resampler on.
  const bool shiftFixed = Object() && FixedBitsView::Any(FixedBitsView(*Object()).Control(m_channel, 0x0A), kShiftOnBit);
  EnableItem(kShift, resampler && !shiftFixed);
  EnableItem(kInterpolatorKind, IsItemChecked(kInterpolator));
  EnableItem(kMode, false);  // one mode only; the list shows it
}

bool CISL5216FilterPage3::TakeControls() {
  FilterChainSettings s;
  bool previousOn = true;
  for (size_t i = 0; i < 3; ++i) {
    // A checked box counts only while every earlier stage is on; kinds are taken for every stage,
    // decimations only for stages that are on.
    s.stageOn[i] = previousOn && IsItemChecked(kStages[i].box);
    previousOn = s.stageOn[i];
    s.stageKind[i] = ListIndex(kStages[i].kind);
    if (!s.stageOn[i]) continue;
    const std::optional<int64_t> d = ParseInteger(FieldText(kStages[i].decimation));
    // The first bad decimation refuses its field and stops, so later stages are not checked.
    if (!d || !InRange(Setting::kFilterDecimation, static_cast<double>(*d))) {
      RefuseField(kStages[i].decimation, kBadDecimation);
      return false;
    }
    s.stageDecimation[i] = static_cast<uint32_t>(*d);
  }
  s.resamplerOn = IsItemChecked(kResampler);
  const std::optional<int64_t> clock = ParseInteger(FieldText(kResamplerClock));
  // A clock that is no number counts as 0, which the chain check refuses.
  s.resamplerClock = clock && *clock > 0 && *clock <= 0xFFFFFFFFll ? static_cast<uint32_t>(*clock) : 0;
  s.resamplerShift = ListIndex(kShift);
  s.interpolatorOn = IsItemChecked(kInterpolator);
  s.interpolatorKind = ListIndex(kInterpolatorKind);
  s.outputPath = ListIndex(kOutputPath);
  // Delay text that is not valid is stored as auto.
  s.fifoDelay = IsDelayText(FieldText(kFifoDelay)) ? DelaySetting(FieldText(kFifoDelay)) : std::string(kAutoDelayText);
  // The chain check is part of taking the page: the library's dialog stays
  // on this page rather than closing over a chain it cannot store.
  if (!CheckFilterChain(Object()->Image().chips[m_chip], m_channel, Object()->Clock(), s)) {
    ShowError(kChainRefused);
    return false;
  }
  m_taken = s;
  return true;
}

// A chain the chip cannot run changes nothing, and the user is told so
// (TakeControls checked it; the editor checks again before it stores).
bool CISL5216FilterPage3::StoreSettings() {
  if (!SettingsEditor(*Object(), m_chip, m_channel).ApplyFilterChain(m_taken)) {
    ShowError(kChainRefused);
    return false;
  }
  return true;
}

}  // namespace vornex
