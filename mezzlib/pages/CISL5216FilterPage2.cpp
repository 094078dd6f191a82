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

InputSettings CISL5216FilterPage2::Stored() const {
  InputSettings s;
  DecodeInput(Object()->Image().chips[m_chip].channels[m_channel], Object()->Clock(), &s);
  return s;
}

// Controls the user changed keep their text until Apply or Cancel.
void CISL5216FilterPage2::DecodeFields() {
  ShowClock();
  const InputSettings s = Stored();
  ShowStoredChoice(kSource, s.inputSource);
  ShowStoredChoice(kNumberFormat, s.numberFormat);
  ShowStoredChoice(kFormat, s.directFormat ? 1 : 0);
  ShowStoredChoice(kDemultiplexer, s.demultiplexer);
  if (!Touched(kInterpolation)) CheckItem(kInterpolation, s.ncoInterpolation);
  ShowStoredChoice(kFrequencyOffset, s.frequencyOffset);
  ShowStoredChoice(kCicOrder, s.cicOrder);
  const int64_t values[] = {s.noiseLevel, s.centreFrequency, s.cicDecimation, s.phase};
  for (size_t i = 0; i < std::size(kSpinFields); ++i) {
    if (Touched(kSpinFields[i].field) || Touched(kSpinFields[i].spin)) continue;
    SetFieldText(kSpinFields[i].field, std::to_string(values[i]));
    SetSpinPosition(kSpinFields[i].spin, static_cast<int>(values[i]));
  }
}

// Another page may have loaded or changed the channel (a configuration, the
// clock on the chip page): the page shows what is stored.
void CISL5216FilterPage2::OnSetActive() { ShowStoredSettings(); }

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

// The settings the user changed, checked in the order noise, centre
// frequency, phase, decimation, over the stored ones: a field left alone is
// neither checked nor written back, so Apply never refuses it and never puts
// back a value another page has replaced since.
bool CISL5216FilterPage2::TakeControls() {
  const RangeContext context{Object() ? Object()->Clock() : kDefaultClock, 0};
  InputSettings s = Object() ? Stored() : InputSettings{};
  int64_t values[] = {s.noiseLevel, s.centreFrequency, s.phase, s.cicDecimation};
  const SpinField* order[] = {&kSpinFields[0], &kSpinFields[1], &kSpinFields[3], &kSpinFields[2]};
  for (size_t i = 0; i < std::size(order); ++i) {
    const SpinField& f = *order[i];
    if (!Touched(f.field) && !Touched(f.spin)) continue;
    const auto value = TakeInteger(f.field, f.setting, context);
    if (!value) return false;
    values[i] = *value;
  }
  const auto take = [this](uint32_t id, auto stored, auto fromControl) { return Touched(id) ? fromControl() : stored; };
  s.inputSource = take(kSource, s.inputSource, [&] { return ListIndex(kSource); });
  s.numberFormat = take(kNumberFormat, s.numberFormat, [&] { return ListIndex(kNumberFormat); });
  s.directFormat = take(kFormat, s.directFormat, [&] { return ListIndex(kFormat) == 1; });
  s.demultiplexer = take(kDemultiplexer, s.demultiplexer, [&] { return ListIndex(kDemultiplexer); });
  s.ncoInterpolation = take(kInterpolation, s.ncoInterpolation, [&] { return IsItemChecked(kInterpolation); });
  s.frequencyOffset = take(kFrequencyOffset, s.frequencyOffset, [&] { return ListIndex(kFrequencyOffset); });
  s.cicOrder = take(kCicOrder, s.cicOrder, [&] { return ListIndex(kCicOrder); });
  s.noiseLevel = static_cast<int>(values[0]);
  s.centreFrequency = values[1];
  s.phase = static_cast<int>(values[2]);
  s.cicDecimation = static_cast<uint32_t>(values[3]);
  m_taken = s;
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
