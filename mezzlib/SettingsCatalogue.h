#pragma once
// The numeric settings the pages accept: their ranges, the control that holds
// each, and the string-table message shown when an entry is out of range.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/Resources.h"

namespace vornex {

enum class Setting {
  kClockFrequency,
  kNoiseLevel,
  kCentreFrequency,
  kPhaseShift,
  kCicDecimation,
  kDemultiplexer,
  kFilterDecimation,
  kFifoDelay,
  kAgcMinimumGain,
  kAgcMaximumGain,
  kAgcThreshold,
  kAgcAttackRate,
  kAgcDecayRate,
  kSyncDelay,
  kDetectorInterval,
};

struct SettingRange {
  Setting setting;
  const char* page;
  int control;       // dialog control id
  double low;        // bounds; see Bounds() for those that follow other values
  double high;
  bool exclusive;    // the value must lie strictly between the bounds
  uint32_t message;  // string id of the message on bad input, 0 when the control cannot hold one
  bool realBounds;   // the message shows the bounds as "%5.4f", else as "%d"
};

// What Bounds() needs beyond the table: the module clock and the AGC minimum
// gain just accepted (the lower bound of the maximum).
struct RangeContext {
  uint32_t clock = 80000000;
  double minimumGain = 0;
};

struct ValidationFailure {
  uint32_t message;
  double low;
  double high;
  bool realBounds;
};

const SettingRange& RangeOf(Setting setting);
// The bounds in force: the centre frequency follows the clock (clock / -2 ..
// clock / 2) and the maximum AGC gain the minimum.
void Bounds(Setting setting, const RangeContext& context, double* low, double* high);
bool InRange(Setting setting, double value, const RangeContext& context = {});
std::optional<ValidationFailure> Validate(Setting setting, double value, const RangeContext& context = {});

// The message text of a failure, its bounds filled in, from the module's string
// table; empty when the table lacks the message.
std::string FormatValidationMessage(const ValidationFailure& failure, os::ModuleHandle module);

}  // namespace vornex
