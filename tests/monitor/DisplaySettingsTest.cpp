// The display settings of the signal pages, row by row, and what every row
// must hold for the pages to use it: the values it shows fit in a captured
// block, and its six formats are in the string table, one number each.
#include <gtest/gtest.h>

#include <string>

#include "monitor/signal/CGraphModel.h"
#include "monitor/signal/DisplaySettings.h"
#include "platform/os/Strings.h"

namespace {

using K = SignalKind;
using M = DisplayMode;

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

const Row kRows[] = {
    {"AdcScope", K::Adc, false, M::Oscilloscope, 1, 2, 0, 25000, 1, 2001, -10000, 10000, 100, 1, 12820, 20000, 100, 8, 2000, 5, false, false, 0},
    {"AdcScope2", K::Adc, false, M::Oscilloscope, 2, 2, 0, 21500, 1, 2008, -10000, 10000, 100, 1, 12820, 20000, 100, 8, 2000, 5, false, false, 0},
    {"AdcSpectrum", K::Adc, false, M::Spectrum, 1, 1, 0, 40000, 1, 1024, -10000, 0, 1, 16, 12826, 10000, 50, 8, 1000, 4, true, false, 0},
    {"AdcSpectrum2", K::Adc, false, M::Spectrum, 2, 1, 0, 46000, 1, 1010, -10000, 0, 1, 16, 12826, 10000, 50, 8, 1000, 4, true, false, 0},
    {"AdcVariantScope", K::Adc, true, M::Oscilloscope, 1, 2, 0, 25000, 1, 2001, -10000, 10000, 100, 1, 12820, 5000, 100, 6, 2000, 5, false, false, 0},
    {"AdcVariantScope2", K::Adc, true, M::Oscilloscope, 2, 2, 0, 21500, 1, 2008, -10000, 10000, 100, 1, 12820, 5000, 100, 6, 2000, 5, false, false, 0},
    {"AdcVariantSpectrum", K::Adc, true, M::Spectrum, 1, 1, 120000, 160000, 1, 1024, -10000, 0, 1, 16, 12826, 5000, 200, 5, 1000, 4, true, false, 0},
    {"AdcVariantSpectrum2", K::Adc, true, M::Spectrum, 2, 1, 47000, 93000, 1, 1010, -10000, 0, 1, 16, 12826, 5000, 200, 5, 1000, 4, true, true, 7},
    {"FilterScope", K::Filter, false, M::Oscilloscope, 1, 2, 0, 2000000, 1, 1001, -10000, 10000, 1, 1, 12832, 200000, 10000, 5, 2000, 6, false, false, 0},
    {"FilterSpectrum", K::Filter, false, M::Spectrum, 2, 1, -500, 500, 1, 1024, -10000, 0, 1, 16, 12838, 100, 5, 5, 1000, 4, true, false, 0},
    {"FilterVariantScope", K::Filter, true, M::Oscilloscope, 1, 2, 0, 20000, 1, 1001, -10000, 10000, 100, 1, 12844, 2000, 50, 6, 2000, 5, false, false, 0},
    {"FilterVariantSpectrum", K::Filter, true, M::Spectrum, 2, 1, 6997500, 7002500, 100, 1024, -10000, 0, 1, 16, 12850, 500, 20, 5, 1000, 4, true, false, 0},
};

class DisplaySettingsRow : public testing::TestWithParam<Row> {};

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
  for (size_t i = 1; i < s.xZoom.size(); ++i) EXPECT_LT(s.xZoom[i], s.xZoom[i - 1]) << "largest first";
}

INSTANTIATE_TEST_SUITE_P(Pages, DisplaySettingsRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
