/*
 * Applies page settings to the module's stored image, then pushes them to the chip. Channel pages
 * encode into the image, send the whole channel with LoadChannel and then Synchro. Chip-wide pages
 * instead write single global registers with ChipWrite. Output rates are recomputed after input,
 * routing and filter-chain changes. The detector and current-gain polls clear their register after
 * each read.
 */
#include "mezzlib/SettingsEditor.h"

#include "mezzlib/ChipRegisters.h"
#include "mezzlib/DerivedFrequencies.h"

namespace vornex {
namespace {

using chipreg::kCurrentGain;
using chipreg::kDetectorControl;
using chipreg::kDetectorInput;
using chipreg::kDetectorResult;
using chipreg::kRouting;
// The status bit that signals a detector result.
constexpr uint16_t kDetectorReady = 0x0002;

// The first failing check of a list of (setting, value) pairs.
std::optional<ValidationFailure> FirstFailure(std::initializer_list<std::pair<Setting, double>> checks,
                                              const RangeContext& context) {
  // Checks run in list order and the first failure is returned.
  for (const auto& [setting, value] : checks) {
    if (auto failure = Validate(setting, value, context)) return failure;
  }
  return std::nullopt;
}

}  // namespace

// Only a reference is kept, so the module must outlive the editor.
SettingsEditor::SettingsEditor(CVORNEX& module, int32_t chip, int32_t channel)
    : module_(module), chip_(chip), channel_(channel) {}

void SettingsEditor::SendChannel() {
  // The whole channel is loaded before the synchronise call.
  module_.LoadChannel(chip_, channel_, &Channel());
  module_.Synchro(chip_, 1);
}

// A value the channel already holds (from a file, or the chip's reset state)
// is kept as it is: only the values that change are checked.
std::optional<ValidationFailure> SettingsEditor::ApplyInput(const InputSettings& s) {
  // The minimum gain in the context matters only to AGC checks, so 0 is passed here.
  const RangeContext context{module_.Clock(), 0};
  InputSettings stored;
  // Decoded with the same clock as EncodeInput uses, so an unchanged value compares equal to its
  // stored form.
  DecodeInput(Channel(), module_.Clock(), &stored);
  struct Check {
    Setting setting;
    double value, storedValue;
  };
  const Check checks[] = {
      {Setting::kNoiseLevel, static_cast<double>(s.noiseLevel), static_cast<double>(stored.noiseLevel)},
      {Setting::kCentreFrequency, static_cast<double>(s.centreFrequency), static_cast<double>(stored.centreFrequency)},
      {Setting::kPhaseShift, static_cast<double>(s.phase), static_cast<double>(stored.phase)},
      {Setting::kCicDecimation, static_cast<double>(s.cicDecimation), static_cast<double>(stored.cicDecimation)},
  };
  for (const Check& c : checks) {
    // An unchanged value passes even when it lies outside the current range.
    if (c.value == c.storedValue) continue;
    if (auto failure = Validate(c.setting, c.value, context)) return failure;
  }
  EncodeInput(&MutableChannel(), s, module_.Clock());
  // The rates are recomputed from the newly encoded channel before it is sent.
  module_.RecomputeOutputRates(chip_, channel_);
  SendChannel();
  return std::nullopt;
}

std::optional<ValidationFailure> SettingsEditor::ApplyAgc(const AgcSettings& s) {
  // The minimum gain becomes the maximum's lower bound: a minimum of 20 makes a maximum of 10
  // fail.
  const RangeContext context{module_.Clock(), static_cast<double>(s.minimumGain)};
  // The minimum is checked in every mode; the other AGC values only when the mode is not fixed.
  if (auto failure = Validate(Setting::kAgcMinimumGain, s.minimumGain, context)) return failure;
  if (s.mode != kAgcFixed) {
    if (auto failure = FirstFailure({{Setting::kAgcMaximumGain, s.maximumGain}, {Setting::kAgcThreshold, s.threshold}},
                                    context)) {
      return failure;
    }
    // The rates of a loop that the selected mode switches off are not checked.
    for (int loop = 0; loop < 2; ++loop) {
      // Loop 1 is off with "АРУ N2", loop 2 with "АРУ N1".
      if (s.loop == (loop == 0 ? kAgcLoop2 : kAgcLoop1)) continue;
      if (auto failure = FirstFailure({{Setting::kAgcAttackRate, s.attack[loop]}, {Setting::kAgcDecayRate, s.decay[loop]}},
                                      context)) {
        return failure;
      }
    }
  }
  EncodeAgc(&MutableChannel(), s);
  SendChannel();
  return std::nullopt;
}

void SettingsEditor::ApplyOutput(const OutputSettings& s) {
  // Takes the whole chip because the serial clock lives in a global word. No value here is
  // validated.
  EncodeOutput(&module_.Image().chips[chip_], channel_, s);
  SendChannel();
}

void SettingsEditor::ApplyRouting(const RoutingSwitches& switches) {
  // Globals are indexed from 0xF800, so the index is the register address minus that base.
  uint32_t& routing = module_.Image().chips[chip_].globals[kRouting - 0xF800];
  routing = EncodeRouting(routing, switches);
  // Only the routing word is written; no channel is reloaded.
  module_.ChipWrite(chip_, kRouting, routing);
  module_.RecomputeOutputRates(chip_, 0);
}

void SettingsEditor::ApplyDetector(const DetectorSettings& s) {
  uint32_t* globals = module_.Image().chips[chip_].globals;
  uint32_t& input = globals[kDetectorInput - 0xF800];
  uint32_t& control = globals[kDetectorControl - 0xF800];
  // Both words are encoded and written before the detector is re-armed.
  input = EncodeDetectorInput(input, s);
  control = EncodeDetectorControl(control, s);
  module_.ChipWrite(chip_, kDetectorInput, input);
  module_.ChipWrite(chip_, kDetectorControl, control);
  ArmDetector();
}

bool SettingsEditor::ApplyFilterChain(const FilterChainSettings& s) {
  // The chain is checked against the whole chip before anything is encoded.
  if (!CheckFilterChain(Chip(), channel_, module_.Clock(), s)) return false;
  EncodeFilterChain(&MutableChannel(), module_.Clock(), s);
  SendChannel();
  module_.RecomputeOutputRates(chip_, channel_);
  return true;
}

void SettingsEditor::ArmDetector() { module_.ChipWrite(chip_, kDetectorResult, 0); }

std::optional<uint32_t> SettingsEditor::PollDetector() {
  uint16_t status = 0;
  // A failed status read counts the same as no result ready.
  if (module_.ChipStatus(chip_, &status) < 0 || (status & kDetectorReady) == 0) return std::nullopt;
  uint32_t result = 0;
  module_.ChipRead(chip_, kDetectorResult, &result);
  // Re-arming after the read keeps the next poll from seeing the same result.
  ArmDetector();
  return result;
}

// Adds the channel to bits 12 and up: channel 2 gives 0x2000 plus the register.
void SettingsEditor::ClearCurrentGain() { module_.ChipWrite(chip_, ChannelRegister(kCurrentGain), 0); }

double SettingsEditor::PollCurrentGain() {
  uint32_t value = 0;
  module_.ChipRead(chip_, ChannelRegister(kCurrentGain), &value);
  ClearCurrentGain();
  // CurrentGain turns the raw register value into the displayed dB.
  return CurrentGain(value);
}

// The qualified name calls the free function rather than this member.
int64_t SettingsEditor::CarrierFrequency() const { return vornex::CarrierFrequency(Chip(), channel_, module_.Clock()); }

}  // namespace vornex
