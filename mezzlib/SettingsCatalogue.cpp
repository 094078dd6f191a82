/*
 * Holds range checks driven by one table. RangeOf looks up a setting's entry, and Bounds takes its
 * bounds and replaces the two that depend on context. InRange and Validate compare a value against
 * those bounds. FormatValidationMessage loads the string-table text and prints the bounds into it
 * with printf formats.
 */
#include "mezzlib/SettingsCatalogue.h"

#include <cstdio>

#include "platform/os/Strings.h"

namespace vornex {
namespace {

// Lookup is a linear search by setting, so the order of the entries does not matter. The
// centre-frequency bounds here are always replaced by Bounds.
constexpr SettingRange kCatalogue[] = {
    {Setting::kClockFrequency, "chip", 1044, 10000, 100000000, false, 0, false},
    {Setting::kNoiseLevel, "input", 1042, 0, 50, false, 10009, false},
    {Setting::kCentreFrequency, "input", 1043, -40000000, 40000000, true, 10010, false},
    {Setting::kPhaseShift, "input", 1045, 0, 359, false, 10011, false},
    {Setting::kCicDecimation, "input", 1044, 4, 65535, false, 10012, false},
    {Setting::kDemultiplexer, "input", 1084, 0, 7, false, 0, false},
    {Setting::kFilterDecimation, "filtering", 1041, 1, 16, false, 0, false},
    {Setting::kFifoDelay, "filtering", 1048, 0, 4096, false, 0, false},
    {Setting::kAgcMinimumGain, "AGC", 1042, 0, 96, false, 10013, false},
    {Setting::kAgcMaximumGain, "AGC", 1043, 0, 96, false, 10014, false},
    {Setting::kAgcThreshold, "AGC", 1041, -90, 3, false, 10015, false},
    {Setting::kAgcAttackRate, "AGC", 1044, 0.0, 0.9375, false, 10016, true},
    {Setting::kAgcDecayRate, "AGC", 1045, 0.0, 0.9375, false, 10017, true},
    {Setting::kSyncDelay, "output", 1041, 0, 4095, false, 0, false},
    {Setting::kDetectorInterval, "detector", 1041, 0, 65535, false, 10008, false},
};

}  // namespace

const SettingRange& RangeOf(Setting setting) {
  for (const SettingRange& r : kCatalogue) {
    if (r.setting == setting) return r;
  }
  // A setting absent from the table falls back to the first entry.
  return kCatalogue[0];
}

void Bounds(Setting setting, const RangeContext& context, double* low, double* high) {
  const SettingRange& r = RangeOf(setting);
  *low = r.low;
  *high = r.high;
  if (setting == Setting::kCentreFrequency) {
    // Integer division toward zero, as the message shows them.
    *low = static_cast<double>(static_cast<int64_t>(context.clock) / -2);
    *high = static_cast<double>(context.clock / 2);
  }
  // With the default context, the maximum gain's lower bound is 0.
  if (setting == Setting::kAgcMaximumGain) *low = context.minimumGain;
}

bool InRange(Setting setting, double value, const RangeContext& context) {
  double low = 0;
  double high = 0;
  Bounds(setting, context, &low, &high);
  // For exclusive settings the bounds themselves fail; for the others they pass.
  return RangeOf(setting).exclusive ? value > low && value < high : value >= low && value <= high;
}

std::optional<ValidationFailure> Validate(Setting setting, double value, const RangeContext& context) {
  if (InRange(setting, value, context)) return std::nullopt;
  // The message and the number format come from the table, while the bounds come from Bounds, so
  // the message shows the bounds actually in force.
  ValidationFailure failure{RangeOf(setting).message, 0, 0, RangeOf(setting).realBounds};
  Bounds(setting, context, &failure.low, &failure.high);
  return failure;
}

std::string FormatValidationMessage(const ValidationFailure& failure, os::ModuleHandle module) {
  const std::optional<std::string> text = os::LoadString(module, failure.message);
  if (!text) return {};
  // The loaded text is used as the format string. The realBounds flag picks double or int
  // arguments to match its conversions, and output past 511 characters is cut.
  char buffer[512];
  if (failure.realBounds) {
    std::snprintf(buffer, sizeof buffer, text->c_str(), failure.low, failure.high);
  } else {
    std::snprintf(buffer, sizeof buffer, text->c_str(), static_cast<int>(failure.low), static_cast<int>(failure.high));
  }
  return buffer;
}

}  // namespace vornex
