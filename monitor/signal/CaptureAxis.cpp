#include "monitor/signal/CaptureAxis.h"

#include "monitor/signal/DisplaySettings.h"

namespace monitor {

CaptureAxis CaptureAxisOf(SignalKind kind, DisplayMode mode, int32_t configuration, int count) {
  const double rate = kind == SignalKind::Adc ? AdcSampleClockHz(configuration) : DdcOutputRateHz(configuration);
  CaptureAxis axis{std::vector<double>(static_cast<size_t>(count)), mode == DisplayMode::Spectrum ? "Hz" : "s"};
  if (mode == DisplayMode::Oscilloscope) {
    for (int i = 0; i < count; ++i) axis.values[i] = i / rate;
    return axis;
  }
  if (kind == SignalKind::Filter) {
    for (int i = 0; i < count; ++i) axis.values[i] = (i - count / 2) * rate / count;
    return axis;
  }
  // The ADC page's bins from 0 to half the clock, falling where the page
  // reverses them (a band in a mirrored zone).
  const bool reversed = DisplaySettingsFor(kind, false, mode, configuration).placement.reversed;
  const double bin = rate / 2 / count;
  for (int i = 0; i < count; ++i) axis.values[i] = (reversed ? count - 1 - i : i) * bin;
  return axis;
}

}  // namespace monitor
