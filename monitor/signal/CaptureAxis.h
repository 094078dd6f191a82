#pragma once
// The axis of a captured block's values, in seconds or hertz: the ADC samples
// at the board's sample clock and its spectrum's bins from 0 up to half the
// clock; the DDC outputs at configuration 211's output rate and their complex
// spectrum from -rate/2 up to rate/2 less one bin, about each channel's
// carrier. The values and their order are CSignalAcquisition::Capture's.

#include <cstdint>
#include <vector>

#include "monitor/signal/CSignalAcquisition.h"

namespace monitor {

struct CaptureAxis {
  std::vector<double> values;  // one a captured value
  const char* unit;            // "s" or "Hz"
};

// count: the values a channel holds; configuration: the board configuration
// value (2 selects the second clock).
CaptureAxis CaptureAxisOf(SignalKind kind, DisplayMode mode, int32_t configuration, int count);

}  // namespace monitor
