#include "monitor/signal/DisplaySettings.h"

#include <iterator>

namespace {

constexpr int32_t kSecondClock = 2;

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
  SpectrumPlacement placement, placementSecondClock;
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

constexpr SpectrumPlacement kPlain{false, 0};
constexpr SpectrumPlacement kReversedFrom7{true, 7};

using K = SignalKind;
using M = DisplayMode;

// X and Y in world units: ADC time in ns and frequency in kHz, levels in
// 0.01 dB; the filter pages in their own units (see the format strings).
constexpr Row kRows[] = {
    {K::Adc, false, M::Oscilloscope, 2, {0, 25000, 1}, {0, 21500, 1}, 2001, 2008, {-10000, 10000, 100}, 1, 12820,
     kAdcOscX, kAdcOscY, kPlain, kPlain},
    {K::Adc, false, M::Spectrum, 1, {0, 40000, 1}, {0, 46000, 1}, 1024, 1010, {-10000, 0, 1}, 16, 12826,
     kAdcSpecX, kSpecY, kPlain, kPlain},
    {K::Adc, true, M::Oscilloscope, 2, {0, 25000, 1}, {0, 21500, 1}, 2001, 2008, {-10000, 10000, 100}, 1, 12820,
     kAdcVariantOscX, kAdcOscY, kPlain, kPlain},
    {K::Adc, true, M::Spectrum, 1, {120000, 160000, 1}, {47000, 93000, 1}, 1024, 1010, {-10000, 0, 1}, 16, 12826,
     kAdcVariantSpecX, kSpecY, kPlain, kReversedFrom7},
    {K::Filter, false, M::Oscilloscope, 2, {0, 2000000, 1}, {0, 2000000, 1}, 1001, 1001, {-10000, 10000, 1}, 1,
     12832, kFilterOscX, kFilterOscY, kPlain, kPlain},
    {K::Filter, false, M::Spectrum, 1, {-500, 500, 1}, {-500, 500, 1}, 1024, 1024, {-10000, 0, 1}, 16, 12838,
     kFilterSpecX, kSpecY, kPlain, kPlain},
    {K::Filter, true, M::Oscilloscope, 2, {0, 20000, 1}, {0, 20000, 1}, 1001, 1001, {-10000, 10000, 100}, 1, 12844,
     kFilterVariantOscX, kFilterVariantOscY, kPlain, kPlain},
    {K::Filter, true, M::Spectrum, 1, {6997500, 7002500, 100}, {6997500, 7002500, 100}, 1024, 1024,
     {-10000, 0, 1}, 16, 12850, kFilterVariantSpecX, kSpecY, kPlain, kPlain},
};

const Row& RowFor(SignalKind kind, bool variant, DisplayMode mode) {
  for (const Row& row : kRows)
    if (row.kind == kind && row.variant == variant && row.mode == mode) return row;
  return kRows[std::size(kRows) - 1];  // every combination has a row; see above
}

}  // namespace

DisplaySettings DisplaySettingsFor(SignalKind kind, bool clockVariant, DisplayMode mode, int32_t configuration) {
  const Row& row = RowFor(kind, clockVariant, mode);
  const bool second = configuration == kSecondClock;
  return {row.grid,
          second ? row.xSecondClock : row.x,
          second ? row.pointsSecondClock : row.points,
          row.y,
          row.averaging,
          row.formats,
          row.xZoom,
          row.yZoom,
          kind == SignalKind::Adc,
          mode == DisplayMode::Spectrum,
          second ? row.placementSecondClock : row.placement};
}
