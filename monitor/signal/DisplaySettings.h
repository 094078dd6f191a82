#pragma once
// What each signal page shows in each display mode: the graph's grid, ranges
// and divisors, points per trace, averaging, the first of its six format
// strings and its zoom steps. One table row per page kind, variant and mode;
// rows that differ in the board's second clock configuration carry those
// values beside the first ones. The ADC pages' axes and the bins they show
// follow from the sample clock, so that a tone reads at its input frequency.

#include <array>
#include <cstdint>
#include <span>

#include "monitor/signal/CSignalAcquisition.h"

namespace monitor {

struct AxisRange {
  int min;
  int max;
  int divisor;
};

// Where the shown values start in a captured block, and whether the spectrum
// runs from the highest bin down (a band in a mirrored zone of the sample
// clock). DDC channels that mix different carriers into one band show their
// spectra moved by channelOffsets[channel of the chip] values, so that a tone
// lines up on the band's axis in every trace.
struct SpectrumPlacement {
  bool reversed;
  int startOffset;
  std::array<int, 4> channelOffsets{};
};

struct DisplaySettings {
  int grid;
  AxisRange x;
  int points;
  AxisRange y;
  int averaging;
  uint32_t formats;  // string id of the marker X format; five more follow
  std::span<const int> xZoom;
  std::span<const int> yZoom;
  bool letters;      // traces named A, B, ... rather than 1, 2, ...
  // Spectrum rows set the placement; oscilloscope rows leave it as it was.
  bool setsPlacement;
  SpectrumPlacement placement;
};

inline constexpr int kFormatCount = 6;
enum FormatSlot { kMarkerXFormat, kMarkerYFormat, kAxisXFormat, kXPerDivFormat, kAxisYFormat, kYPerDivFormat };

// configuration: the board configuration value (2 selects the second clock).
DisplaySettings DisplaySettingsFor(SignalKind kind, bool clockVariant, DisplayMode mode, int32_t configuration);

// The ADC's sample clock in a board configuration: 92 MHz in configuration 2,
// 80 MHz in every other.
double AdcSampleClockHz(int32_t configuration);
// The DDC output rate of configuration 211 at that configuration's clock.
double DdcOutputRateHz(int32_t configuration);

}  // namespace monitor
