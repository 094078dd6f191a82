// The display settings of the signal pages, row by row, and what every row
// must hold for the pages to use it: the values it shows fit in a captured
// block, and its six formats are in the string table, one number each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "monitor/signal/CGraphModel.h"
#include "monitor/signal/DisplaySettings.h"
#include "platform/os/Strings.h"

using namespace monitor;

namespace {

using K = SignalKind;
using M = DisplayMode;

// The expected DisplaySettings for one (kind, variant, mode, configuration). Zoom lists are
// checked only by their count, their first element and, for x, their last. formats is the first of
// kFormatCount consecutive string ids, which is why the rows' bases lie six apart.
struct Row {
  const char* name;
  K kind;
  bool variant;
  M mode;
  int configuration;
  int grid, xMin, xMax, xDivisor, points, yMin, yMax, yDivisor, averaging;
  uint32_t formats;
  int xZoomFirst, xZoomLast, xZoomCount, yZoomFirst, yZoomCount;
  bool setsPlacement, reversed;
  int offset;
};

// Only the variant spectrum rows are reversed. AdcVariantSpectrum2 alone starts at value 22 and
// shows 1002 points, so 22 + 1002 = 1024 values are used. FilterVariantSpectrum has x divisor 100,
// so its axis 13997505..14002500 is in 10 Hz units: 139.97505 to 140.025 MHz.
const Row kRows[] = {
    {"AdcScope", K::Adc, false, M::Oscilloscope, 1, 2, 0, 25000, 1, 2001, -10000, 10000, 100, 1, 12820, 20000, 100, 8, 2000, 5, false, false, 0},
    {"AdcScope2", K::Adc, false, M::Oscilloscope, 2, 2, 0, 21815, 1, 2008, -10000, 10000, 100, 1, 12820, 20000, 100, 8, 2000, 5, false, false, 0},
    {"AdcSpectrum", K::Adc, false, M::Spectrum, 1, 1, 0, 39961, 1, 1024, -10000, 0, 1, 16, 12826, 10000, 50, 8, 1000, 4, true, false, 0},
    {"AdcSpectrum2", K::Adc, false, M::Spectrum, 2, 1, 0, 45955, 1, 1024, -10000, 0, 1, 16, 12826, 10000, 50, 8, 1000, 4, true, false, 0},
    {"AdcVariantScope", K::Adc, true, M::Oscilloscope, 1, 2, 0, 25000, 1, 2001, -10000, 10000, 100, 1, 12820, 5000, 100, 6, 2000, 5, false, false, 0},
    {"AdcVariantScope2", K::Adc, true, M::Oscilloscope, 2, 2, 0, 21815, 1, 2008, -10000, 10000, 100, 1, 12820, 5000, 100, 6, 2000, 5, false, false, 0},
    {"AdcVariantSpectrum", K::Adc, true, M::Spectrum, 1, 1, 120039, 160000, 1, 1024, -10000, 0, 1, 16, 12826, 5000, 200, 5, 1000, 4, true, true, 0},
    {"AdcVariantSpectrum2", K::Adc, true, M::Spectrum, 2, 1, 47033, 92000, 1, 1002, -10000, 0, 1, 16, 12826, 5000, 200, 5, 1000, 4, true, true, 22},
    {"FilterScope", K::Filter, false, M::Oscilloscope, 1, 2, 0, 2000000, 1, 1001, -10000, 10000, 1, 1, 12832, 200000, 10000, 5, 2000, 6, false, false, 0},
    {"FilterSpectrum", K::Filter, false, M::Spectrum, 2, 1, -500, 499, 1, 1024, -10000, 0, 1, 16, 12838, 100, 5, 5, 1000, 4, true, false, 0},
    {"FilterVariantScope", K::Filter, true, M::Oscilloscope, 1, 2, 0, 20000, 1, 1001, -10000, 10000, 100, 1, 12844, 2000, 50, 6, 2000, 5, false, false, 0},
    {"FilterVariantScope2", K::Filter, true, M::Oscilloscope, 2, 2, 0, 17391, 1, 1001, -10000, 10000, 100, 1, 12844, 2000, 50, 6, 2000, 5, false, false, 0},
    {"FilterVariantSpectrum", K::Filter, true, M::Spectrum, 1, 1, 13997505, 14002500, 100, 1024, -10000, 0, 1, 16, 12850, 500, 20, 5, 1000, 4, true, true, 0},
    {"FilterVariantSpectrum2", K::Filter, true, M::Spectrum, 2, 1, 6897131, 6902875, 100, 1024, -10000, 0, 1, 16, 12850, 500, 20, 5, 1000, 4, true, true, 0},
};

class DisplaySettingsRow : public testing::TestWithParam<Row> {};

// Compares every field of DisplaySettingsFor with the row. letters must be set exactly for the ADC
// kind.
TEST_P(DisplaySettingsRow, HoldsItsValues) {
  const Row& r = GetParam();
  const DisplaySettings s = DisplaySettingsFor(r.kind, r.variant, r.mode, r.configuration);
  EXPECT_EQ(s.grid, r.grid);
  EXPECT_EQ(s.x.min, r.xMin);
  EXPECT_EQ(s.x.max, r.xMax);
  EXPECT_EQ(s.x.divisor, r.xDivisor);
  EXPECT_EQ(s.points, r.points);
  EXPECT_EQ(s.y.min, r.yMin);
  EXPECT_EQ(s.y.max, r.yMax);
  EXPECT_EQ(s.y.divisor, r.yDivisor);
  EXPECT_EQ(s.averaging, r.averaging);
  EXPECT_EQ(s.formats, r.formats);
  // The size is asserted before front() and back(), so an empty zoom list stops here instead of
  // reading an empty vector.
  ASSERT_EQ(static_cast<int>(s.xZoom.size()), r.xZoomCount);
  EXPECT_EQ(s.xZoom.front(), r.xZoomFirst);
  EXPECT_EQ(s.xZoom.back(), r.xZoomLast);
  ASSERT_EQ(static_cast<int>(s.yZoom.size()), r.yZoomCount);
  EXPECT_EQ(s.yZoom.front(), r.yZoomFirst);
  EXPECT_EQ(s.letters, r.kind == K::Adc);
  EXPECT_EQ(s.setsPlacement, r.setsPlacement);
  EXPECT_EQ(s.placement.reversed, r.reversed);
  EXPECT_EQ(s.placement.startOffset, r.offset);
}

// A row is usable only if its points, counted from the start offset, fit in the values captured
// for that mode. Each of its formats must also load from the executable's string table and take
// one double.
TEST_P(DisplaySettingsRow, FitsTheBlockAndHasItsFormats) {
  const Row& r = GetParam();
  const DisplaySettings s = DisplaySettingsFor(r.kind, r.variant, r.mode, r.configuration);
  CSignalAcquisition acquisition(r.kind);
  EXPECT_LE(s.points + s.placement.startOffset, acquisition.ValueCount(r.mode));
  for (uint32_t i = 0; i < kFormatCount; ++i) {
    const auto format = os::LoadString(os::ExecutableModule(), s.formats + i);
    ASSERT_TRUE(format.has_value()) << s.formats + i;
    EXPECT_TRUE(IsDoubleFormat(format->c_str())) << *format;
  }
  // The x zoom steps must fall strictly: 20000 down to 100 in AdcScope.
  for (size_t i = 1; i < s.xZoom.size(); ++i) EXPECT_LT(s.xZoom[i], s.xZoom[i - 1]) << "largest first";
}

INSTANTIATE_TEST_SUITE_P(Pages, DisplaySettingsRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A tone of the ADC spectrum pages reads at its input frequency, within one
// bin, wherever the clock folds it: the point it lands on is the bin of its
// alias, taken reversed and from the start offset as the page takes it.
struct Tone {
  // One input tone for an ADC spectrum page: plain or variant board, configuration, and frequency
  // in Hz.
  const char* name;
  bool variant;
  int configuration;
  double hz;
};

class AdcSpectrumAxis : public testing::TestWithParam<Tone> {};

// The 1024 bins of a page span 0 to clock/2, so one bin is clock/2048 Hz wide. The tone is folded
// by subtracting the nearest whole multiple of the clock and taking the magnitude, so a tone above
// clock/2 lands on its mirror below it. Its bin is then placed the way the page places it.
TEST_P(AdcSpectrumAxis, ToneReadsAtItsInputFrequency) {
  const Tone& t = GetParam();
  const DisplaySettings s = DisplaySettingsFor(K::Adc, t.variant, M::Spectrum, t.configuration);
  const double clock = AdcSampleClockHz(t.configuration);
  const double binHz = clock / 2048;
  const double alias = std::abs(t.hz - clock * std::round(t.hz / clock));  // 0 .. clock / 2
  const auto bin = static_cast<int>(std::lround(alias / binHz));
  // In a reversed page bin 0 becomes value 1023. With AdcVariantSpectrum2's offset of 22 that is
  // point 1001, the last of its 1002 points.
  const int value = s.placement.reversed ? 1023 - bin : bin;  // index in the page's spectrum
  const int point = value - s.placement.startOffset;
  ASSERT_GE(point, 0);
  ASSERT_LT(point, s.points);
  CGraphModel graph;
  // SetPointCount and SetXRange return 0 on success. With divisor 1, PointX times 1000 gives Hz,
  // and the reading must lie within one bin of the input tone.
  ASSERT_EQ(graph.SetPointCount(s.points, false), 0);
  ASSERT_EQ(graph.SetXRange(s.x.min, s.x.max, s.x.divisor, false), 0);
  EXPECT_NEAR(graph.PointX(point) * 1000.0, t.hz, binHz) << "point " << point << " of " << s.points;
}

// The filter variant's DDC channels (configuration 211: carriers 20.00-20.03
// MHz and 50 kHz at 80 MHz, scaled with the clock) each put a tone inside
// their band at its input frequency on the one axis.
struct DdcTone {
  // One tone fed to one channel of the filter variant's chip, at a given configuration.
  const char* name;
  int configuration;
  int channel;    // of the chip, 0-3
  double hz;      // the input tone
};

class FilterVariantAxis : public testing::TestWithParam<DdcTone> {};

// The carrier of channel n is 20 MHz + 10 kHz × n and the band is 50 kHz wide, both scaled by
// clock / 80 MHz. Here the alias keeps its sign, in -clock/2..clock/2. Of the two components,
// alias − carrier and −alias − carrier, the one nearer zero is the one in the band. The row must
// put it within half the band.
TEST_P(FilterVariantAxis, ToneReadsAtItsInputFrequencyInEveryChannel) {
  const DdcTone& t = GetParam();
  const DisplaySettings s = DisplaySettingsFor(K::Filter, true, M::Spectrum, t.configuration);
  const double clock = AdcSampleClockHz(t.configuration);
  const double scale = clock / 80.0e6;
  const double carrier = (20.0e6 + 10.0e3 * t.channel) * scale, rate = 50.0e3 * scale;
  // What the chip does: the tone's alias in the first zone, less the carrier.
  const double alias = t.hz - clock * std::round(t.hz / clock);
  double offset = -alias - carrier;  // the component that lands in the band
  if (std::abs(alias - carrier) < std::abs(offset)) offset = alias - carrier;
  ASSERT_LT(std::abs(offset), rate / 2) << "the case needs the tone inside the channel's band";
  // The offset is scaled to 1024 bins of the band, and adding 1024 before % wraps negative bins to
  // the top: −rate/4 gives −256, then 768. The halves are then swapped so 0 Hz sits at index 512:
  // 768 becomes 256, and the carrier's bin 0 becomes 512.
  const auto bin = static_cast<int>((std::lround(offset / rate * 1024) + 1024) % 1024);
  const int spectrumIndex = bin < 512 ? bin + 512 : bin - 512;  // the page's order, 0 Hz in the middle
  const int value = s.placement.reversed ? 1023 - spectrumIndex : spectrumIndex;
  // Each channel has its own start offset into the page's values, so the four channels' bands
  // follow one another on the one axis.
  const int point = value - s.placement.channelOffsets[static_cast<size_t>(t.channel)];
  ASSERT_GE(point, 0);
  ASSERT_LT(point, s.points);
  CGraphModel graph;
  ASSERT_EQ(graph.SetPointCount(s.points, false), 0);
  ASSERT_EQ(graph.SetXRange(s.x.min, s.x.max, s.x.divisor, false), 0);
  // The axis unit is 1000 / divisor Hz, which is 10 Hz for divisor 100. The reading must lie
  // within one bin, rate/1024, of the tone.
  const double unitHz = 1000.0 / s.x.divisor;
  EXPECT_NEAR(graph.PointX(point) * unitHz, t.hz, rate / 1024) << "point " << point;
}

// The configuration 2 tones near 69 MHz fall on FilterVariantSpectrum2's axis, 6897131..6902875 in
// 10 Hz units, which is 68.97131 to 69.02875 MHz.
INSTANTIATE_TEST_SUITE_P(
    Tones, FilterVariantAxis,
    testing::Values(DdcTone{"Channel1_139_995MHz", 1, 0, 139.995e6}, DdcTone{"Channel1_140_02MHz", 1, 0, 140.02e6},
                    DdcTone{"Channel2_139_98MHz", 1, 1, 139.98e6}, DdcTone{"Channel3_139_99MHz", 1, 2, 139.99e6},
                    DdcTone{"Channel4_139_985MHz", 1, 3, 139.985e6}, DdcTone{"Channel1_69_01MHz", 2, 0, 69.01e6},
                    DdcTone{"Channel4_68_98MHz", 2, 3, 68.98e6}),
    [](const auto& info) { return std::string(info.param.name); });

// The variant configuration 1 tones, 121 to 155 MHz, sit above the clock and reach the axis only
// through folding. The axis runs from 120.039 to 160 MHz.
INSTANTIATE_TEST_SUITE_P(
    Tones, AdcSpectrumAxis,
    testing::Values(Tone{"Plain_5MHz", false, 1, 5.0e6}, Tone{"Plain_39_9MHz", false, 1, 39.9e6},
                    Tone{"Plain2_42MHz", false, 2, 42.0e6}, Tone{"Plain2_45_9MHz", false, 2, 45.9e6},
                    Tone{"Variant_139_975MHz", true, 1, 139.975e6}, Tone{"Variant_155MHz", true, 1, 155.0e6},
                    Tone{"Variant_121MHz", true, 1, 121.0e6}, Tone{"Variant2_47_1MHz", true, 2, 47.1e6},
                    Tone{"Variant2_70MHz", true, 2, 70.0e6}, Tone{"Variant2_91_9MHz", true, 2, 91.9e6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
