#include "monitor/signal/DisplaySettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace monitor {

namespace {

constexpr int32_t kSecondClock = 2;

// x: for a spectrum, the band of frequencies the page is for; the axis and
// the bins shown follow from it and the clock (see Layout below).
struct Row {
  SignalKind kind;
  bool variant;
  DisplayMode mode;
  int grid;
  AxisRange x, xSecondClock;
  int points, pointsSecondClock;
  AxisRange y;
  int averaging;
  uint32_t formats;
  std::span<const int> xZoom, yZoom;
};

constexpr int kAdcOscX[] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100};
constexpr int kAdcOscY[] = {2000, 1000, 500, 200, 100};
constexpr int kAdcSpecX[] = {10000, 5000, 2000, 1000, 500, 200, 100, 50};
constexpr int kSpecY[] = {1000, 500, 200, 100};
constexpr int kAdcVariantOscX[] = {5000, 2000, 1000, 500, 200, 100};
constexpr int kAdcVariantSpecX[] = {5000, 2000, 1000, 500, 200};
constexpr int kFilterOscX[] = {200000, 100000, 50000, 20000, 10000};
constexpr int kFilterOscY[] = {2000, 1000, 500, 200, 100, 50};
constexpr int kFilterSpecX[] = {100, 50, 20, 10, 5};
constexpr int kFilterVariantOscX[] = {2000, 1000, 500, 200, 100, 50};
constexpr int kFilterVariantOscY[] = {2000, 1000, 500, 200, 100};
constexpr int kFilterVariantSpecX[] = {500, 200, 100, 50, 20};

using K = SignalKind;
using M = DisplayMode;

// X and Y in world units: ADC time in ns and frequency in kHz, levels in
// 0.01 dB; the filter pages in their own units (see the format strings). The
// variants' bands are the 140 MHz one of the 80 MHz clock and the 70 MHz one
// of the 92 MHz clock.
constexpr Row kRows[] = {
    {K::Adc, false, M::Oscilloscope, 2, {0, 25000, 1}, {0, 21500, 1}, 2001, 2008, {-10000, 10000, 100}, 1, 12820,
     kAdcOscX, kAdcOscY},
    {K::Adc, false, M::Spectrum, 1, {0, 40000, 1}, {0, 46000, 1}, 1024, 1024, {-10000, 0, 1}, 16, 12826,
     kAdcSpecX, kSpecY},
    {K::Adc, true, M::Oscilloscope, 2, {0, 25000, 1}, {0, 21500, 1}, 2001, 2008, {-10000, 10000, 100}, 1, 12820,
     kAdcVariantOscX, kAdcOscY},
    {K::Adc, true, M::Spectrum, 1, {120000, 160000, 1}, {47000, 93000, 1}, 1024, 1024, {-10000, 0, 1}, 16, 12826,
     kAdcVariantSpecX, kSpecY},
    {K::Filter, false, M::Oscilloscope, 2, {0, 2000000, 1}, {0, 2000000, 1}, 1001, 1001, {-10000, 10000, 1}, 1,
     12832, kFilterOscX, kFilterOscY},
    {K::Filter, false, M::Spectrum, 1, {-500, 500, 1}, {-500, 500, 1}, 1024, 1024, {-10000, 0, 1}, 16, 12838,
     kFilterSpecX, kSpecY},
    {K::Filter, true, M::Oscilloscope, 2, {0, 20000, 1}, {0, 20000, 1}, 1001, 1001, {-10000, 10000, 100}, 1, 12844,
     kFilterVariantOscX, kFilterVariantOscY},
    {K::Filter, true, M::Spectrum, 1, {13997500, 14002500, 100}, {6997500, 7002500, 100}, 1024, 1024,
     {-10000, 0, 1}, 16, 12850, kFilterVariantSpecX, kSpecY},
};

const Row& RowFor(SignalKind kind, bool variant, DisplayMode mode) {
  for (const Row& row : kRows)
    if (row.kind == kind && row.variant == variant && row.mode == mode) return row;
  return kRows[std::size(kRows) - 1];  // every combination has a row; see above
}

constexpr double kKilohertz = 1000.0, kNanosecondsPerSecond = 1.0e9;

struct Layout {
  AxisRange x;
  int points;
  SpectrumPlacement placement;
};

// The ADC bins (`bins` of them from 0 to half the clock) that show a band of
// input frequencies (kHz). The band lies in one Nyquist zone of the clock: in
// an even zone bin b holds the input frequency lo + b w, in an odd zone the
// band comes mirrored, hi - b w, so it runs reversed to keep frequencies
// rising to the right. The axis spans the first and last bin shown, so every
// point sits at its bin's frequency.
Layout AdcSpectrumLayout(const AxisRange& band, int bins, double clockHz) {
  const double half = clockHz / 2 / kKilohertz;
  const double w = half / bins;
  const auto zone = static_cast<int>(std::floor((band.min + band.max) / 2.0 / half));
  const bool reversed = zone % 2 != 0;
  const double lo = zone * half;
  const double shift = reversed ? 1.0 : 0.0;  // output k shows lo + (k + shift) w
  constexpr double kSlack = 1e-9;
  const int first = std::clamp(static_cast<int>(std::ceil((band.min - lo) / w - shift - kSlack)), 0, bins - 1);
  const int last =
      std::clamp(static_cast<int>(std::floor((band.max - lo) / w - shift + kSlack)), first, bins - 1);
  const auto at = [&](int k) { return static_cast<int>(std::lround(lo + (k + shift) * w)); };
  return {{at(first), at(last), band.divisor}, last - first + 1, {reversed, first}};
}

// The oscilloscope's time axis: N samples of the clock, in ns.
AxisRange AdcTimeAxis(int points, double clockHz) {
  return {0, static_cast<int>(std::lround((points - 1) * kNanosecondsPerSecond / clockHz)), 1};
}

// A complex spectrum of N bins from -rate/2 up to rate/2 less one bin.
AxisRange CentredSpectrumAxis(const AxisRange& band, int points) {
  const int64_t width = int64_t{band.max} - band.min;
  return {band.min, static_cast<int>(band.min + (width * (points - 1) + points / 2) / points), band.divisor};
}

// Configuration 211, which the filter variant loads: at the 80 MHz clock its
// words were made for, channel c of every chip mixes (20 + 0.01 c) MHz down to
// 0 Hz and puts out 50 kHz; at another clock both scale with it.
struct DdcConfiguration {
  double clockHz;
  std::array<double, 4> carrierHz;
  double outputRateHz;
};
constexpr DdcConfiguration kVariantConfiguration{80.0e6, {20.00e6, 20.01e6, 20.02e6, 20.03e6}, 50.0e3};

// The DDC spectra of configuration 211 over a band of input frequencies: the
// band's Nyquist zone holds an image of every channel's carrier, mirrored in
// an odd zone; the axis follows the first channel's, the other channels'
// spectra move by their carriers' distance from it.
Layout FilterVariantSpectrumLayout(const AxisRange& band, int points, double clockHz) {
  const DdcConfiguration& d = kVariantConfiguration;
  const double scale = clockHz / d.clockHz;
  const double unitHz = kKilohertz / band.divisor;
  const double w = d.outputRateHz * scale / points;  // Hz per bin
  const double half = clockHz / 2;
  const auto zone = static_cast<int>(std::floor((static_cast<double>(band.min) + band.max) / 2 * unitHz / half));
  const bool reversed = zone % 2 != 0;
  const double carrier = d.carrierHz[0] * scale;
  const double image = reversed ? (zone + 1) * half - carrier : zone * half + carrier;
  // Point p shows the input image + (p + shift - points / 2) w.
  const double shift = reversed ? 1.0 : 0.0;
  const auto at = [&](int p) { return static_cast<int>(std::lround((image + (p + shift - points / 2) * w) / unitHz)); };
  SpectrumPlacement placement{reversed, 0};
  for (size_t c = 0; c < placement.channelOffsets.size(); ++c) {
    const auto bins = static_cast<int>(std::lround((d.carrierHz[c] - d.carrierHz[0]) * scale / w));
    placement.channelOffsets[c] = reversed ? bins : -bins;
  }
  return {{at(0), at(points - 1), band.divisor}, points, placement};
}

// The oscilloscope of configuration 211's outputs: N samples, in us.
AxisRange FilterVariantTimeAxis(int points, double clockHz) {
  const double rate = kVariantConfiguration.outputRateHz * clockHz / kVariantConfiguration.clockHz;
  return {0, static_cast<int>(std::lround((points - 1) * kKilohertz * kKilohertz / rate)), 1};
}

Layout LayoutOf(const Row& row, int32_t configuration) {
  const bool second = configuration == kSecondClock;
  const AxisRange& band = second ? row.xSecondClock : row.x;
  const int points = second ? row.pointsSecondClock : row.points;
  const double clock = AdcSampleClockHz(configuration);
  const bool spectrum = row.mode == DisplayMode::Spectrum;
  if (row.kind == SignalKind::Filter && row.variant)
    return spectrum ? FilterVariantSpectrumLayout(band, points, clock)
                    : Layout{FilterVariantTimeAxis(points, clock), points, {false, 0}};
  if (row.kind == SignalKind::Filter) return {spectrum ? CentredSpectrumAxis(band, points) : band, points, {false, 0}};
  if (spectrum) return AdcSpectrumLayout(band, points, clock);
  return {AdcTimeAxis(points, clock), points, {false, 0}};
}

}  // namespace

double AdcSampleClockHz(int32_t configuration) { return configuration == kSecondClock ? 92.0e6 : 80.0e6; }

double DdcOutputRateHz(int32_t configuration) {
  return kVariantConfiguration.outputRateHz * AdcSampleClockHz(configuration) / kVariantConfiguration.clockHz;
}

DisplaySettings DisplaySettingsFor(SignalKind kind, bool clockVariant, DisplayMode mode, int32_t configuration) {
  const Row& row = RowFor(kind, clockVariant, mode);
  const Layout layout = LayoutOf(row, configuration);
  return {row.grid,
          layout.x,
          layout.points,
          row.y,
          row.averaging,
          row.formats,
          row.xZoom,
          row.yZoom,
          kind == SignalKind::Adc,
          mode == DisplayMode::Spectrum,
          layout.placement};
}

}  // namespace monitor
