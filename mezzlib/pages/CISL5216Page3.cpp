/*
 * Runs the detector page: the detector word is decoded into lists, a check box and an interval
 * field with its spin, and the user's choices are taken back into one pending DetectorSettings
 * that StoreSettings hands to SettingsEditor. The interval field and its spin mirror each other
 * through ShowInterval, and values below 2 show as the localized "continuous" word. While the page
 * is shown, the detector is armed and a 100 ms timer polls it into the result field. Enter in the
 * interval field reformats it in place instead of reaching the base page.
 */
#include "mezzlib/pages/CISL5216Page3.h"

#include <QKeyEvent>

#include "mezzlib/SettingsEditor.h"
#include "mezzlib/pages/ChoiceLists.h"
#include "mezzlib/pages/FixedBitsView.h"
#include "platform/os/Strings.h"

namespace vornex {
namespace {

constexpr uint32_t kBadInterval = 10008;
constexpr uint32_t kNoResult = 10302;
constexpr uint32_t kContinuous = 10301;

// The field shows the setting "continuous" in the user's language.
std::string ContinuousText() { return os::LoadString(os::ThisModule(), kContinuous).value_or(kContinuousText); }
// The field may hold the localized word, so it is turned back into kContinuousText before parsing;
// any other text is parsed as typed.
std::optional<uint32_t> ParseShownInterval(const std::string& shown) {
  return ParseDetectorInterval(shown == ContinuousText() ? std::string(kContinuousText) : shown);
}
constexpr uint32_t kDetectorInputWord = 0xF804;
constexpr int kQuasiIntegral = 0;

}  // namespace

CISL5216Page3::CISL5216Page3(int32_t module, int32_t chip) : CVornexPage(167, module, chip) {}

void CISL5216Page3::SetUpControls() {
  FillList(kSource, choices::kDetectorInputSource);
  FillList(kNumberFormat, choices::kNumberFormat);
  FillList(kFormat, choices::kDetectorDataFormat);
  FillList(kDemultiplexer, choices::kDemultiplexer);
  FillList(kType, choices::kDetectorType);
  FillList(kLeak, choices::kDetectorLeak);
  SetSpinRange(kIntervalSpin, 1, 65535);
  // Moving the spin rewrites the interval field at once, so field and spin never disagree.
  OnSpin(kIntervalSpin, [this](int position) { ShowInterval(static_cast<uint32_t>(position)); });
  SetFieldText(kResult, os::LoadString(os::ThisModule(), kNoResult).value_or(std::string()));
}

// Controls the user changed keep their text until Apply or Cancel.
void CISL5216Page3::DecodeFields() {
  // The globals array starts at word 0xF800, so 0xF804 is entry 4 and 0xF805 is entry 5. Callers
  // check Object() before calling this.
  const uint32_t* globals = Object()->Image().chips[m_chip].globals;
  const DetectorSettings s = DecodeDetector(globals[kDetectorInputWord - 0xF800], globals[0xF805 - 0xF800]);
  ShowStoredChoice(kSource, s.inputSource);
  ShowStoredChoice(kNumberFormat, s.numberFormat);
  ShowStoredChoice(kFormat, s.offsetFormat ? 1 : 0);
  ShowStoredChoice(kDemultiplexer, s.demultiplexer);
  if (!Touched(kInterpolation)) CheckItem(kInterpolation, s.interpolation);
  ShowStoredChoice(kType, s.type);
  ShowStoredChoice(kLeak, s.leak);
  // Field and spin show one value, so a change to either keeps both.
  if (!Touched(kInterval) && !Touched(kIntervalSpin)) ShowInterval(s.interval);
}

void CISL5216Page3::ShowInterval(uint32_t samples) {
  // A value below 2 shows as the continuous word with the spin at its floor of 1, e.g. 0 gives the
  // word and spin 1. A value of 500 gives "500" and spin 500.
  SetFieldText(kInterval, samples < 2 ? ContinuousText() : std::to_string(samples));
  SetSpinPosition(kIntervalSpin, samples < 2 ? 1 : static_cast<int>(samples));
}

void CISL5216Page3::UpdateEnables() {
  // Leak is enabled only while the type list is on its first entry, index 0.
  EnableItem(kLeak, ListIndex(kType) == kQuasiIntegral);
  const std::shared_ptr<const CVORNEX> object = Object();
  // Without a module the other controls keep their current enable state.
  if (!object) return;
  const FixedBitsView fixed(*object);
  const uint32_t word = fixed.Global(kDetectorInputWord);
  // Each control stays enabled only while its bits in the word are all zero, e.g. a word of 0x10
  // greys out the demultiplexer list but not the number format.
  EnableItem(kDemultiplexer, (word & 0x70) == 0);
  EnableItem(kNumberFormat, (word & 0x380) == 0);
  EnableItem(kFormat, (word & 0x400) == 0);
  EnableItem(kInterpolation, (word & 0x8) == 0);
}

bool CISL5216Page3::TakeControls() {
  const std::optional<uint32_t> interval = ParseShownInterval(FieldText(kInterval));
  // The interval is checked before anything is written to m_taken, so a refusal leaves the pending
  // settings as they were.
  if (!interval) {
    RefuseField(kInterval, kBadInterval);
    return false;
  }
  m_taken.inputSource = ListIndex(kSource);
  m_taken.numberFormat = ListIndex(kNumberFormat);
  m_taken.offsetFormat = ListIndex(kFormat) == 1;
  m_taken.demultiplexer = ListIndex(kDemultiplexer);
  m_taken.interpolation = IsItemChecked(kInterpolation);
  m_taken.type = ListIndex(kType);
  m_taken.leak = ListIndex(kLeak);
  m_taken.interval = *interval;
  return true;
}

bool CISL5216Page3::StoreSettings() {
  SettingsEditor(*Object(), m_chip).ApplyDetector(m_taken);
  // The field is rewritten from the value stored, so a typed 1 comes back as the continuous word;
  // the old result is cleared.
  ShowInterval(m_taken.interval);
  SetFieldText(kResult, os::LoadString(os::ThisModule(), kNoResult).value_or(std::string()));
  return true;
}

void CISL5216Page3::OnSetActive() {
  if (!Object()) return;
  // Fields are decoded again before arming, since another page may have changed the stored image.
  ShowStoredSettings();
  SettingsEditor(*Object(), m_chip).ArmDetector();
  SetTimer(kPollTimer, kPollPeriodMs);
}

void CISL5216Page3::OnKillActive() { KillTimer(kPollTimer); }

void CISL5216Page3::OnTimer(uint32_t id) {
  // Ticks of other timers, or ticks after the module has closed, are ignored. The field changes
  // only when the poll returns a value.
  if (id != kPollTimer || !Object()) return;
  if (const std::optional<uint32_t> result = SettingsEditor(*Object(), m_chip).PollDetector())
    SetFieldText(kResult, std::to_string(*result));
}

bool CISL5216Page3::PreTranslateKey(QKeyEvent& key, QWidget* target) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  // Only the key press counts; the release and Enter in any other control go to the base page.
  if (enter && key.type() == QEvent::KeyPress && target == Item(kInterval)) {
    ReformatInterval();
    return true;
  }
  return CVornexPage::PreTranslateKey(key, target);
}

void CISL5216Page3::ReformatInterval() {
  const std::optional<uint32_t> interval = ParseShownInterval(FieldText(kInterval));
  // A parsed value below 2 comes back as the continuous word.
  if (!interval) return RefuseField(kInterval, kBadInterval);
  ShowInterval(*interval);
}

}  // namespace vornex
