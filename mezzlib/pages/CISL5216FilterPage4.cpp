/*
 * Edits a channel's AGC settings as text fields paired with spin controls: the mode and loop,
 * three gain limits, and an attack and a decay rate for each of two loops. DecodeFields fills the
 * fields from the chip image and leaves alone any control the user touched. TakeControls checks
 * the fields and stores them in m_taken, and StoreSettings applies whatever m_taken holds through
 * SettingsEditor. Rate spins move relative to m_ratePositions, which ShowRate and StepRate keep in
 * step with each spin. While the page is active, a timer polls the current gain into its field.
 */
#include "mezzlib/pages/CISL5216FilterPage4.h"

#include <algorithm>
#include <cmath>

#include "mezzlib/FieldText.h"
#include "mezzlib/SettingsEditor.h"
#include "mezzlib/pages/ChoiceLists.h"
#include "platform/ui/StringTable.h"

namespace vornex {
namespace {

using Page = CISL5216FilterPage4;

// Spin positions 0 to kRateSteps span rates 0 to kTopRate, so one step is 0.9375 / 255, about
// 0.003676.
constexpr double kTopRate = 0.9375;
constexpr int kRateSteps = 255;

// The four rate fields in the order attack 1, decay 1, attack 2, decay 2.
struct RateField {
  uint32_t field;
  uint32_t spin;
  Setting setting;
  // Indexes the attack and decay arrays of AgcSettings, and loopOn in UpdateEnables.
  int loop;  // 0 or 1
  bool attack;
};
// The row index here is the rate index used by m_ratePositions, ShowRate and StepRate.
constexpr RateField kRates[] = {
    {Page::kAttack1, Page::kAttack1Spin, Setting::kAgcAttackRate, 0, true},
    {Page::kDecay1, Page::kDecay1Spin, Setting::kAgcDecayRate, 0, false},
    {Page::kAttack2, Page::kAttack2Spin, Setting::kAgcAttackRate, 1, true},
    {Page::kDecay2, Page::kDecay2Spin, Setting::kAgcDecayRate, 1, false},
};

struct GainField {
  uint32_t field;
  uint32_t spin;
  Setting setting;
};
// Same order as the gains array built in DecodeFields.
constexpr GainField kGains[] = {
    {Page::kThreshold, Page::kThresholdSpin, Setting::kAgcThreshold},
    {Page::kMinimum, Page::kMinimumSpin, Setting::kAgcMinimumGain},
    {Page::kMaximum, Page::kMaximumSpin, Setting::kAgcMaximumGain},
};

// Returns a reference, so TakeControls can write a taken rate back through it.
double& RateOf(AgcSettings& s, const RateField& f) { return f.attack ? s.attack[f.loop] : s.decay[f.loop]; }

// Nearest spin position for a rate: 0.5 gives 0.5 * 255 / 0.9375 = 136.
int RatePosition(double rate) { return static_cast<int>(std::lround(rate * kRateSteps / kTopRate)); }

}  // namespace

CISL5216FilterPage4::CISL5216FilterPage4(int32_t module, int32_t chip, int32_t channel)
    : CVornexPage(171, module, chip, channel) {}

void CISL5216FilterPage4::SetUpControls() {
  FillList(kMode, choices::kAgcMode);
  FillList(kLoop, choices::kAgcLoop);
  for (const GainField& g : kGains) {
    const SettingRange& range = RangeOf(g.setting);
    SetSpinRange(g.spin, static_cast<int>(range.low), static_cast<int>(range.high));
    OnSpin(g.spin, [this, field = g.field](int position) { SetFieldText(field, std::to_string(position)); });
  }
  for (size_t i = 0; i < std::size(kRates); ++i) {
    SetSpinRange(kRates[i].spin, 0, kRateSteps);
    // The index is captured, so StepRate knows which rate row moved.
    OnSpin(kRates[i].spin, [this, i](int position) { StepRate(i, position); });
  }
}

// Controls the user changed keep their text until Apply or Cancel.
void CISL5216FilterPage4::DecodeFields() {
  AgcSettings s = DecodeAgc(Object()->Image().chips[m_chip].channels[m_channel]);
  if (!Touched(kMode)) {
    SelectListItem(kMode, s.mode);
    // Only an untouched mode updates m_lastMode, the mode that OnControl compares against.
    m_lastMode = s.mode;
  }
  if (!Touched(kLoop)) SelectListItem(kLoop, s.loop);
  const int gains[] = {s.threshold, s.minimumGain, s.maximumGain};
  for (size_t i = 0; i < std::size(kGains); ++i) {
    // If either the field or its spin was touched, the whole row keeps the user's values.
    if (Touched(kGains[i].field) || Touched(kGains[i].spin)) continue;
    SetFieldText(kGains[i].field, std::to_string(gains[i]));
    SetSpinPosition(kGains[i].spin, gains[i]);
  }
  for (size_t i = 0; i < std::size(kRates); ++i)
    if (!Touched(kRates[i].field) && !Touched(kRates[i].spin)) ShowRate(i, RateOf(s, kRates[i]));
}

void CISL5216FilterPage4::ShowRate(size_t rate, double dBPerSample) {
  SetFieldText(kRates[rate].field, ui::FormatText("%5.4f", dBPerSample));
  // Recording the position makes the next spin move count from this value.
  m_ratePositions[rate] = RatePosition(dBPerSample);
  SetSpinPosition(kRates[rate].spin, m_ratePositions[rate]);
}

void CISL5216FilterPage4::StepRate(size_t rate, int position) {
  // The field moves by the spin's change rather than being set from the position, so typed text is
  // nudged: 0.5000 moving from 136 to 138 gives 0.5 + 2 * 0.003676 = 0.5074. Unparsable text
  // counts as 0, and the result is clamped to 0 to kTopRate.
  const int delta = position - m_ratePositions[rate];
  const double now = ParseReal(FieldText(kRates[rate].field)).value_or(0.0);
  const double moved = std::clamp(now + delta * kTopRate / kRateSteps, 0.0, kTopRate);
  SetFieldText(kRates[rate].field, ui::FormatText("%5.4f", moved));
  m_ratePositions[rate] = position;
}

bool CISL5216FilterPage4::Fixed() const { return ListIndex(kMode) == kAgcFixed; }

// Entering or leaving the fixed mode: the maximum is at least the minimum.
void CISL5216FilterPage4::OnControl(uint32_t id, int code) {
  if (id == kMode && code == ui::kSelectionChange) {
    const bool fixedNow = Fixed();
    // Acts only on crossing into or out of fixed mode. A minimum of 20 with a maximum of 10 or
    // blank raises the maximum to 20; an unparsable minimum changes nothing.
    if (fixedNow != (m_lastMode == kAgcFixed)) {
      const auto minimum = ParseInteger(FieldText(kMinimum));
      const auto maximum = ParseInteger(FieldText(kMaximum));
      if (minimum && (!maximum || *maximum < *minimum)) {
        SetFieldText(kMaximum, std::to_string(*minimum));
        SetSpinPosition(kMaximumSpin, static_cast<int>(*minimum));
      }
    }
    m_lastMode = ListIndex(kMode);
  }
  CVornexPage::OnControl(id, code);
}

void CISL5216FilterPage4::UpdateEnables() {
  const bool fixed = Fixed();
  // In fixed mode the maximum is hidden and only the minimum field remains as the single gain.
  for (uint32_t id : {kMaximum, kMaximumSpin, kMaximumLabel, kMinimumLabel}) ShowItem(id, !fixed);
  ShowItem(kGainLabel, fixed);
  EnableItems({kThreshold, kThresholdSpin, kLoop}, !fixed);
  const int loop = ListIndex(kLoop);
  // Loop 1 controls are off only for kAgcLoop2, and loop 2 controls only for kAgcLoop1; so
  // kAgcLoop1 gives {true, false}.
  const bool loopOn[2] = {!fixed && loop != kAgcLoop2, !fixed && loop != kAgcLoop1};
  EnableItem(kLoop1Group, loopOn[0]);
  EnableItem(kLoop2Group, loopOn[1]);
  for (const RateField& r : kRates) EnableItems({r.field, r.spin}, loopOn[r.loop]);
}

// In the order minimum; unless fixed: maximum, threshold, the rates of the
// loops in use.
bool CISL5216FilterPage4::TakeControls() {
  // Starting from the decoded image keeps the stored rates of a loop that is skipped below.
  AgcSettings s = DecodeAgc(Object()->Image().chips[m_chip].channels[m_channel]);
  s.mode = ListIndex(kMode);
  s.loop = ListIndex(kLoop);
  RangeContext context{Object()->Clock(), 0};
  const auto minimum = TakeInteger(kMinimum, Setting::kAgcMinimumGain, context);
  if (!minimum) return false;
  s.minimumGain = static_cast<int>(*minimum);
  s.maximumGain = s.minimumGain;
  if (s.mode != kAgcFixed) {
    // From here on the range checks of maximum, threshold and the rates get the taken minimum in
    // their context.
    context.minimumGain = static_cast<double>(*minimum);
    const auto maximum = TakeInteger(kMaximum, Setting::kAgcMaximumGain, context);
    if (!maximum) return false;
    const auto threshold = TakeInteger(kThreshold, Setting::kAgcThreshold, context);
    if (!threshold) return false;
    s.maximumGain = static_cast<int>(*maximum);
    s.threshold = static_cast<int>(*threshold);
    for (const RateField& r : kRates) {
      // Skips the rows of the loop that is off, as UpdateEnables greys them.
      if (s.loop == (r.loop == 0 ? kAgcLoop2 : kAgcLoop1)) continue;
      const auto rate = TakeReal(r.field, r.setting, context);
      // The first failing field stops the take, and m_taken keeps its earlier value.
      if (!rate) return false;
      RateOf(s, r) = *rate;
    }
  }
  m_taken = s;
  return true;
}

bool CISL5216FilterPage4::StoreSettings() {
  const auto failure = SettingsEditor(*Object(), m_chip, m_channel).ApplyAgc(m_taken);
  if (failure) {
    ShowErrorText(failure->message, FormatValidationMessage(*failure, os::ThisModule()));
    return false;
  }
  return true;
}

// The current gain is cleared before polling starts; OnTimer then polls it every kPollPeriodMs
// until OnKillActive kills the timer.
void CISL5216FilterPage4::OnSetActive() {
  if (!Object()) return;
  ShowStoredSettings();
  SettingsEditor(*Object(), m_chip, m_channel).ClearCurrentGain();
  SetTimer(kPollTimer, kPollPeriodMs);
}

void CISL5216FilterPage4::OnKillActive() { KillTimer(kPollTimer); }

void CISL5216FilterPage4::OnTimer(uint32_t id) {
  if (id != kPollTimer || !Object()) return;
  const double gain = SettingsEditor(*Object(), m_chip, m_channel).PollCurrentGain();
  SetFieldText(kCurrentGain, ui::FormatText("%5.3f", gain));
}

}  // namespace vornex
