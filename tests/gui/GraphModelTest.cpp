/*
 * Checks the graph model alone, with no widget: defaults, refusal of bad arguments, readout
 * formats, the point store with its averaging slots, the X view with zoom and centring, visible
 * point bounds, and markers that follow enabled traces. Each test starts from a fresh model of
 * 4096 points over 0..100000 in X and -10000..10000 in Y. The expected numbers below are worked
 * from those defaults plus the calls in each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "monitor/signal/CGraphModel.h"
#include "platform/os/Strings.h"

using namespace monitor;

namespace {

class GraphModelTest : public ::testing::Test {
 protected:
  CGraphModel graph;
};

TEST_F(GraphModelTest, Defaults) {
  EXPECT_EQ(graph.PointCount(), 4096);
  EXPECT_EQ(graph.FullX().min, 0);
  EXPECT_EQ(graph.FullX().max, 100000);
  EXPECT_EQ(graph.FullY().min, -10000);
  EXPECT_EQ(graph.FullY().max, 10000);
  EXPECT_EQ(graph.GridMode(), 2);
  EXPECT_EQ(graph.ChannelMask(), 0u);
  EXPECT_FALSE(graph.MarkerAt(0).on);
  // Marker 2 starts on the last point, and the last point sits on the X range's end.
  EXPECT_EQ(graph.MarkerAt(1).point, 4095);
  EXPECT_EQ(graph.PointX(4095), 100000);
  // Default names are letters, so index 2 reads C.
  EXPECT_EQ(graph.TraceName(2), "C");
}

TEST_F(GraphModelTest, RangeErrorsAreRefused) {
  const int16_t block[4096] = {};
  const int table[] = {1};
  graph.SetXZoomTable(table, 1);
  // Point counts outside 1..4096 are refused; 4096 itself is the default.
  EXPECT_EQ(graph.SetPointCount(0, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetPointCount(4097, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetXRange(5, 5, 1, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetXRange(0, 5, 0, false), E_INVALIDARG) << "a zero divisor would divide readouts by zero";
  EXPECT_EQ(graph.SetYRange(6, 5, 1, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetXView(10, 10, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetXView(200000, 300000, false), E_INVALIDARG) << "nothing left after clamping";
  EXPECT_EQ(graph.SetYView(-20000, 0, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetGridMode(3, false), E_INVALIDARG);
  // Channel indices run 0..15 and averaging counts 1..16; SetAveraging(3, 16) is accepted in a
  // later test.
  EXPECT_EQ(graph.EnableChannel(16, true, false), E_INVALIDARG);
  EXPECT_EQ(graph.EnableChannel(-1, true, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetAveraging(16, 1, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetAveraging(0, 0, false), E_INVALIDARG);
  EXPECT_EQ(graph.SetAveraging(0, 17, false), E_INVALIDARG);
  EXPECT_EQ(graph.AddData(16, block, false), E_INVALIDARG);
  EXPECT_EQ(graph.ToggleMarker(2, false), E_INVALIDARG);
  EXPECT_EQ(graph.MoveMarker(-1, 1, false), E_INVALIDARG);
  // Nothing changed by the refusals.
  EXPECT_EQ(graph.PointCount(), 4096);
  EXPECT_EQ(graph.ViewX().max, 100000);
  EXPECT_EQ(graph.GridMode(), 2);
}

TEST_F(GraphModelTest, FormatsMustConvertExactlyOneDouble) {
  EXPECT_EQ(graph.SetAxisFormats("%5.03f мкс", "%5.03f мкс/д", "% 4.03f В", "%4.02f В/д", false), S_OK);
  EXPECT_EQ(graph.SetMarkerFormats("%7.f пт", "% 7.03f %%", "%7.f пт", "% 7.03f %%", false), S_OK);
  const char* bad[] = {"%s", "%d", "%f %f", "plain", "%", "%5.3", "%n"};
  // Each format must convert exactly one double; "%s", "%d", two conversions, plain text, a lone
  // or incomplete percent and "%n" all fail.
  for (const char* f : bad) EXPECT_EQ(graph.SetAxisFormats(f, "%f", "%f", "%f", false), E_INVALIDARG) << f;
  // A refused call changes none of the four formats, so the axis X format set before the loop is
  // still in place.
  EXPECT_EQ(graph.FormatString(CGraphModel::kAxisX), "%5.03f мкс");
  EXPECT_EQ(graph.FormatString(CGraphModel::kMarker1Y), "% 7.03f %%");
}

TEST_F(GraphModelTest, EveryFormatOfTheSignalPagesIsAccepted) {
  // Six consecutive strings per display, from 12820 to 12855.
  for (uint32_t first = 12820; first <= 12850; first += 6) {
    std::string f[6];
    for (uint32_t i = 0; i < 6; ++i) {
      auto text = os::LoadString(os::ExecutableModule(), first + i);
      ASSERT_TRUE(text) << first + i;
      f[i] = *text;
    }
    // The first two strings of a group serve both markers, the other four the axes.
    EXPECT_EQ(graph.SetMarkerFormats(f[0].c_str(), f[1].c_str(), f[0].c_str(), f[1].c_str(), false), S_OK) << first;
    EXPECT_EQ(graph.SetAxisFormats(f[2].c_str(), f[3].c_str(), f[4].c_str(), f[5].c_str(), false), S_OK) << first;
  }
  // After the loop the last group's formats are in force, and the default range turns -2500 into
  // -25.000 with a leading space for the sign.
  EXPECT_EQ(graph.FormatY(CGraphModel::kMarker1Y, -2500), " -25.000 дБ");
}

TEST_F(GraphModelTest, ReadoutsScaleByDivisorAndUnit) {
  graph.SetXRange(0, 25000, 1, false);
  graph.SetYRange(-10000, 10000, 100, false);
  graph.SetAxisFormats("%5.03f мкс", "%5.03f мкс/д", "% 4.03f В", "%4.02f В/д", false);
  // The expected strings fit X readouts of value / (divisor × 1000) and Y readouts of value /
  // (divisor × 100): 25000 / 1000 = 25, -10000 / (100 × 100) = -1, 2000 / (100 × 100) = 0.2.
  EXPECT_EQ(graph.FormatX(CGraphModel::kAxisX, 25000), "25.000 мкс");
  EXPECT_EQ(graph.FormatY(CGraphModel::kAxisY, -10000), "-1.000 В");
  EXPECT_EQ(graph.FormatY(CGraphModel::kAxisYPerDiv, 2000), "0.20 В/д");
}

TEST_F(GraphModelTest, XFollowsPointCountAndRange) {
  ASSERT_EQ(graph.SetPointCount(2001, false), S_OK);
  ASSERT_EQ(graph.SetXRange(0, 25000, 1, false), S_OK);
  EXPECT_EQ(graph.PointX(0), 0);
  EXPECT_EQ(graph.PointX(1), 12);  // 25000 / 2000 = 12.5, truncated
  EXPECT_EQ(graph.PointX(2000), 25000);
  // Marker 2 follows the new last point, 2000.
  EXPECT_EQ(graph.MarkerAt(1).point, 2000);
}

TEST_F(GraphModelTest, AveragingSixteenShowsTheFirstBlockAtOneSixteenth) {
  graph.SetPointCount(1024, false);
  ASSERT_EQ(graph.SetAveraging(3, 16, false), S_OK);
  std::vector<int16_t> block(1024, 1600);
  // The sixteen slots start empty, so after n equal blocks the shown value is n × 1600 / 16 = 100
  // n.
  for (int n = 1; n <= 16; ++n) {
    graph.AddData(3, block.data(), false);
    EXPECT_EQ(graph.PointY(3, 500), 100 * n) << "after block " << n;
  }
  graph.AddData(3, block.data(), false);
  EXPECT_EQ(graph.PointY(3, 0), 1600) << "the 17th overwrites slot 0 with the same values";
}

TEST_F(GraphModelTest, AveragingDividesTowardsZeroAndResetsTheSlot) {
  graph.SetPointCount(4, false);
  graph.SetAveraging(0, 2, false);
  const int16_t a[] = {-3, 3, 7, -32768}, b[] = {0, 0, 0, -32768};
  graph.AddData(0, a, false);
  EXPECT_EQ(graph.PointY(0, 0), -1);  // -3 / 2
  // 7 / 2 truncates to 3.
  EXPECT_EQ(graph.PointY(0, 2), 3);
  graph.AddData(0, b, false);
  // Two slots of -32768 sum to -65536, beyond int16, yet the average comes back as -32768, so the
  // sum is kept wider than a sample.
  EXPECT_EQ(graph.PointY(0, 3), -32768);
  // Back to 1: the next block lands in slot 0 and is shown alone.
  graph.SetAveraging(0, 1, false);
  EXPECT_EQ(graph.PointY(0, 0), -3) << "recomputed from slot 0";
  graph.AddData(0, b, false);
  EXPECT_EQ(graph.PointY(0, 0), 0);
  // A new point count clears the store.
  graph.SetPointCount(4, false);
  EXPECT_EQ(graph.PointY(0, 3), 0);
}

TEST_F(GraphModelTest, XViewOfTenGivesOnePerDivision) {
  ASSERT_EQ(graph.SetXView(0, 10, false), S_OK);
  // Ten X units give one per division, so a view spans ten divisions.
  EXPECT_EQ(graph.XPerDivision(), 1);
  ASSERT_EQ(graph.SetXView(-500, 50000, false), S_OK);
  EXPECT_EQ(graph.ViewX().min, 0) << "clamped to the full range";
  // -500..50000 is clamped to 0..50000, which is 5000 per division.
  EXPECT_EQ(graph.XPerDivision(), 5000);
}

TEST_F(GraphModelTest, ZoomShiftsTheViewInsideTheFullRange) {
  const int table[] = {20000, 10000, 5000};
  graph.SetXZoomTable(table, 3);
  ASSERT_EQ(graph.SetXView(2500, 22500, false), S_OK);  // centred at 12500
  // Level 1 is 10000 per division, a 100000-wide view; centred at 12500 it would start at -37500,
  // so it is shifted onto the full range 0..100000.
  graph.ZoomX(1);
  EXPECT_EQ(graph.ViewX().min, 0);
  EXPECT_EQ(graph.ViewX().max, 100000);
  graph.ZoomX(1);
  // Level 2, 5000 per division, halves the width to 50000 around the current centre 50000.
  EXPECT_EQ(graph.ViewX().min, 25000);
  EXPECT_EQ(graph.ViewX().max, 75000);
  EXPECT_EQ(graph.XPerDivision(), 5000);
  graph.ZoomX(1);  // already at the last level
  EXPECT_EQ(graph.XZoomLevel(), 2);
  EXPECT_EQ(graph.ViewX().min, 25000);
  // Steps past the first level clamp to level 0.
  graph.ZoomX(-5);
  EXPECT_EQ(graph.XZoomLevel(), 0);
}

TEST_F(GraphModelTest, CentreSnapsToMultiplesOfTheStep) {
  const int table[] = {20000, 10000, 5000};
  graph.SetXZoomTable(table, 3);
  graph.ZoomX(2);  // 5000 per division, view 25000..75000
  struct Case { int world; int min; int max; };
  // With the 50000-wide view, 31234 snaps to a centre of 30000, giving 5000..55000; 2000 and 99999
  // are held at the range ends; 60000 is already a multiple of 5000.
  const Case cases[] = {{31234, 5000, 55000}, {2000, 0, 50000}, {99999, 50000, 100000}, {60000, 35000, 85000}};
  for (const Case& c : cases) {
    graph.CentreX(c.world);
    EXPECT_EQ(graph.ViewX().min, c.min) << c.world;
    EXPECT_EQ(graph.ViewX().max, c.max) << c.world;
  }
}

TEST_F(GraphModelTest, VisiblePointsFollowTheView) {
  graph.SetPointCount(1000, false);
  graph.SetXRange(0, 100000, 1, false);
  EXPECT_EQ(graph.FirstVisible(), 0);
  // LastVisible is one past the last index, so the full view gives the point count, 1000.
  EXPECT_EQ(graph.LastVisible(), 1000);
  graph.SetXView(25000, 50000, false);
  // 25000 is a quarter of the range: point 250.
  EXPECT_EQ(graph.FirstVisible(), 250);
  EXPECT_EQ(graph.LastVisible(), 501);  // 1000 - 500, plus one below N
}

TEST_F(GraphModelTest, AViewWiderThanTheRangeNeverReachesOutsideTheStore) {
  const int table[] = {20000, 100};
  graph.SetXRange(0, 25000, 1, false);
  graph.SetXZoomTable(table, 2);
  graph.ZoomX(1);
  graph.ZoomX(-1);  // 200000 wide on a 25000 range
  EXPECT_GE(graph.FirstVisible(), 0);
  // Even a view eight times wider than the 25000 range gives indices inside 0..PointCount with a
  // non-empty span.
  EXPECT_LE(graph.LastVisible(), graph.PointCount());
  EXPECT_LT(graph.FirstVisible(), graph.LastVisible());
}

TEST_F(GraphModelTest, MarkersMoveWithinTheVisiblePoints) {
  graph.SetPointCount(1000, false);
  graph.SetXView(25000, 50000, false);
  graph.EnableChannel(0, true, false);
  graph.ToggleMarker(0, false);
  graph.MoveMarker(0, 300, false);
  // Moves are relative: 300 and then 10 more give 310, inside the visible 250..500.
  EXPECT_EQ(graph.MoveMarker(0, 10, false), S_OK);
  EXPECT_EQ(graph.MarkerAt(0).point, 310);
  // Beyond the visible points the move is clamped to 500, the last index below LastVisible 501,
  // and S_FALSE reports the clamp.
  EXPECT_EQ(graph.MoveMarker(0, 1000, false), S_FALSE);
  EXPECT_EQ(graph.MarkerAt(0).point, 500);
  // Clamped at the other end to FirstVisible, 250.
  EXPECT_EQ(graph.MoveMarker(0, -1000, false), S_FALSE);
  EXPECT_EQ(graph.MarkerAt(0).point, 250);
}

TEST_F(GraphModelTest, DisablingTheMarkersTraceMovesItOnThenOff) {
  graph.SetChannelMask(0b1010, false);
  graph.ToggleMarker(0, false);
  graph.ToggleMarker(1, false);
  // Mask 0b1010 enables traces 1 and 3, and a marker switched on goes to the first, 1.
  EXPECT_EQ(graph.MarkerAt(0).trace, 1);
  graph.EnableChannel(1, false, false);
  EXPECT_TRUE(graph.MarkerAt(0).on);
  // Disabling trace 1 moves both markers on to the next enabled trace, 3, and keeps them on.
  EXPECT_EQ(graph.MarkerAt(0).trace, 3);
  EXPECT_EQ(graph.MarkerAt(1).trace, 3);
  graph.EnableChannel(3, false, false);
  // With no enabled trace left, both markers go off.
  EXPECT_FALSE(graph.MarkerAt(0).on);
  EXPECT_FALSE(graph.MarkerAt(1).on);
  // Wrapping: a marker on trace 14 moves to trace 2 when 14 goes.
  graph.SetChannelMask((1u << 14) | (1u << 2), false);
  graph.ToggleMarker(0, false);  // off on trace 3: on at the next enabled, 14
  EXPECT_EQ(graph.MarkerAt(0).trace, 14);
  graph.EnableChannel(14, false, false);
  EXPECT_EQ(graph.MarkerAt(0).trace, 2);
}

TEST_F(GraphModelTest, ToggleStepsThroughTheEnabledTracesThenOff) {
  graph.ToggleMarker(0, false);
  EXPECT_FALSE(graph.MarkerAt(0).on) << "no trace enabled";
  graph.SetChannelMask(0b0101, false);
  // With traces 0 and 2 on, each toggle goes to the next enabled trace; past the last the marker
  // goes off with trace 0, and the next toggle starts again at 0.
  const struct { bool on; int trace; } steps[] = {{true, 0}, {true, 2}, {false, 0}, {true, 0}};
  for (const auto& s : steps) {
    graph.ToggleMarker(0, false);
    EXPECT_EQ(graph.MarkerAt(0).on, s.on);
    EXPECT_EQ(graph.MarkerAt(0).trace, s.trace);
  }
}

TEST_F(GraphModelTest, PointerPositionToPointIndex) {
  graph.SetPointCount(1001, false);
  // 1001 points over 0..100000 are 100 apart: 50000 is point 500, and positions outside the range
  // clamp to 0 and 1000.
  EXPECT_EQ(graph.PointAtWorldX(50000), 500);
  EXPECT_EQ(graph.PointAtWorldX(-5), 0);
  EXPECT_EQ(graph.PointAtWorldX(100000), 1000);
}

TEST_F(GraphModelTest, NamingAndBusyPhase) {
  graph.SetNaming(false, false);
  // With letter naming off, names are 1-based numbers.
  EXPECT_EQ(graph.TraceName(0), "1");
  EXPECT_EQ(graph.TraceName(15), "16");
  for (int i = 0; i < 16; ++i) graph.AdvanceBusyPhase(false);
  // The phase counts 0..16 and wraps to 0 on the 17th advance.
  EXPECT_EQ(graph.BusyPhase(), 16);
  graph.AdvanceBusyPhase(false);
  EXPECT_EQ(graph.BusyPhase(), 0);
}

}  // namespace
