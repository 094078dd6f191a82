#include "mezzlib/pages/CISL5216FilterPage2.h"

#include "mezzlib/SettingsEditor.h"
#include "mezzlib/pages/ChoiceLists.h"
#include "mezzlib/pages/FixedBitsView.h"

namespace vornex {
namespace {

constexpr uint32_t kRoutingWord = 0xF801;
// Bit of 0xF801 that feeds channel c (1-3) from another channel.
constexpr uint32_t kFedBit[4] = {0, 1u << 10, 1u << 9, 1u << 8};

// The field and its spin, by setting, for the spins that show their position.
struct SpinField {
  uint32_t spin;
  uint32_t field;
  Setting setting;
};
constexpr SpinField kSpinFields[] = {
    {CISL5216FilterPage2::kNoiseSpin, CISL5216FilterPage2::kNoise, Setting::kNoiseLevel},
    {CISL5216FilterPage2::kCentreSpin, CISL5216FilterPage2::kCentre, Setting::kCentreFrequency},
    {CISL5216FilterPage2::kDecimationSpin, CISL5216FilterPage2::kDecimation, Setting::kCicDecimation},
    {CISL5216FilterPage2::kPhaseSpin, CISL5216FilterPage2::kPhase, Setting::kPhaseShift},
};

}  // namespace

CISL5216FilterPage2::CISL5216FilterPage2(int32_t module, int32_t chip, int32_t channel)
    : CVornexPage(169, module, chip, channel) {}

void CISL5216FilterPage2::SetUpControls() {
  FillList(kSource, choices::kChannelInputSource);
  FillList(kNumberFormat, choices::kNumberFormat);
  FillList(kFormat, choices::kChannelDataFormat);
  FillList(kDemultiplexer, choices::kDemultiplexer);
  FillList(kFrequencyOffset, choices::kFrequencyOffset);
  FillList(kCicOrder, choices::kCicOrder);
  for (const SpinField& f : kSpinFields) {
    const SettingRange& range = RangeOf(f.setting);
    SetSpinRange(f.spin, static_cast<int>(range.low), static_cast<int>(range.high));
    OnSpin(f.spin, [this, field = f.field](int position) { SetFieldText(field, std::to_string(position)); });
  }
}

void CISL5216FilterPage2::ShowClock() {
  const uint32_t clock = Object()->Clock();
  SetFieldText(kClock, std::to_string(clock));
  SetSpinRange(kClockSpin, 0, static_cast<int>(clock));
  SetSpinPosition(kClockSpin, static_cast<int>(clock));
  SetSpinRange(kCentreSpin, static_cast<int>(static_cast<int64_t>(clock) / -2), static_cast<int>(clock / 2));
}

void CISL5216FilterPage2::DecodeFields() {
  ShowClock();
  InputSettings s;
  DecodeInput(Object()->Image().chips[m_chip].channels[m_channel], Object()->Clock(), &s);
  SelectListItem(kSource, s.inputSource);
  SelectListItem(kNumberFormat, s.numberFormat);
  SelectListItem(kFormat, s.directFormat ? 1 : 0);
  SelectListItem(kDemultiplexer, s.demultiplexer);
  CheckItem(kInterpolation, s.ncoInterpolation);
  SelectListItem(kFrequencyOffset, s.frequencyOffset);
  SelectListItem(kCicOrder, s.cicOrder);
  const int64_t values[] = {s.noiseLevel, s.centreFrequency, s.cicDecimation, s.phase};
  for (size_t i = 0; i < std::size(kSpinFields); ++i) {
    SetFieldText(kSpinFields[i].field, std::to_string(values[i]));
    SetSpinPosition(kSpinFields[i].spin, static_cast<int>(values[i]));
  }
}

// The clock is set on the chip page and the centre frequency's range follows it.
void CISL5216FilterPage2::OnSetActive() {
  if (Object()) ShowClock();
}

bool CISL5216FilterPage2::FedFromAnotherChannel() const {
  const uint32_t routing = Object()->Image().chips[m_chip].globals[kRoutingWord - 0xF800];
  return (routing & kFedBit[m_channel & 3]) != 0;
}

void CISL5216FilterPage2::UpdateEnables() {
  if (!Object()) return;
  const bool free = !FedFromAnotherChannel();
  const FixedBitsView fixed(*Object());
  const uint32_t input = fixed.Control(m_channel, 0x00);
  const uint32_t cic = fixed.Control(m_channel, 0x04);
  EnableItems({kSource, kNoise, kNoiseSpin, kCentre, kCentreSpin, kDecimation, kDecimationSpin, kPhase, kPhaseSpin,
               kCicOrder},
              free);
  EnableItem(kNumberFormat, free && !FixedBitsView::Any(input, 1u << 9));
  EnableItem(kFormat, free && !FixedBitsView::Any(input, 1u << 10));
  EnableItem(kDemultiplexer, free && !FixedBitsView::Any(input, 0x70));
  EnableItem(kInterpolation, free && !FixedBitsView::Any(input, 0x8));
  EnableItem(kFrequencyOffset, free && !FixedBitsView::Any(cic, 0x1));
}

// The checks run in the order noise, centre frequency, phase, decimation.
bool CISL5216FilterPage2::TakeControls() {
  const RangeContext context{Object() ? Object()->Clock() : kDefaultClock, 0};
  const auto noise = TakeInteger(kNoise, Setting::kNoiseLevel, context);
  if (!noise) return false;
  const auto centre = TakeInteger(kCentre, Setting::kCentreFrequency, context);
  if (!centre) return false;
  const auto phase = TakeInteger(kPhase, Setting::kPhaseShift, context);
  if (!phase) return false;
  const auto decimation = TakeInteger(kDecimation, Setting::kCicDecimation, context);
  if (!decimation) return false;
  m_taken.inputSource = ListIndex(kSource);
  m_taken.numberFormat = ListIndex(kNumberFormat);
  m_taken.directFormat = ListIndex(kFormat) == 1;
  m_taken.demultiplexer = ListIndex(kDemultiplexer);
  m_taken.ncoInterpolation = IsItemChecked(kInterpolation);
  m_taken.frequencyOffset = ListIndex(kFrequencyOffset);
  m_taken.cicOrder = ListIndex(kCicOrder);
  m_taken.noiseLevel = static_cast<int>(*noise);
  m_taken.centreFrequency = *centre;
  m_taken.phase = static_cast<int>(*phase);
  m_taken.cicDecimation = static_cast<uint32_t>(*decimation);
  return true;
}

// The editor checks again what TakeControls checked; should it still refuse,
// the field of its message is the one shown.
bool CISL5216FilterPage2::StoreSettings() {
  const auto failure = SettingsEditor(*Object(), m_chip, m_channel).ApplyInput(m_taken);
  if (!failure) return true;
  for (const SpinField& f : kSpinFields)
    if (RangeOf(f.setting).message == failure->message) RefuseFieldFailure(f.field, *failure);
  return false;
}

}  // namespace vornex
