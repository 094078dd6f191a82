/*
 * Exercises the Qt graph control end to end. SetUp gives each test a shown 800×600 control with
 * 1001 points, traces 0 and 1 on, and three-level zoom tables for both axes. Layout rebuilds the
 * geometry so that pixel and click positions are computed rather than fixed. Tests check rendered
 * colours, margins, mouse and wheel input, data handed over from other threads, and the key hook
 * reached through CGraphKeyHook::Current(). That hook is fed either directly through OfferKey or
 * by modifier key events sent to the control.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <QTest>

#include <vector>

#include "monitor/signal/CGraphCtrl.h"
#include "monitor/signal/CGraphKeyHook.h"
#include "QtApp.h"

using namespace monitor;

namespace {

class GraphCtrlTest : public WithQtApp, public ::testing::Test {
 protected:
  void SetUp() override {
    graph.resize(800, 600);
    graph.SetPointCount(1001, false);
    graph.SetChannelMask(0b11, false);
    const int xs[] = {20000, 10000, 5000};
    const int ys[] = {2000, 1000, 500};
    graph.SetXZoomTable(xs, 3);
    graph.SetYZoomTable(ys, 3);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
  }
  // Removes any hook a test installed, so none is left registered once the fixture's control goes
  // away; the Alt test shows RemoveKeyHook leaves Current() null.
  void TearDown() override { graph.RemoveKeyHook(); }

  // Built from the control's size and the painter's label font metrics, so the pixel and click
  // positions used below follow the real font instead of fixed numbers.
  CGraphLayout Layout() const { return CGraphLayout(graph.size(), QFontMetrics(CGraphPainter().LabelFont())); }
  // Presses and releases a modifier the way the keyboard does, for the hook to see.
  void Modifier(int key, bool down) {
    // Sent with Qt::NoModifier: the modifier state comes from the key itself, which the hook
    // tracks through press and release, as the Shift test's final Modifiers() of 0 shows.
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&graph, &e);
  }

  CGraphCtrl graph;
};

TEST_F(GraphCtrlTest, IsTheMFCGraphCtrlClass) { EXPECT_EQ(graph.objectName(), "MFCGraphCtrl"); }

TEST_F(GraphCtrlTest, DrawsTracesInTheirColoursOnBlack) {
  std::vector<int16_t> level(1001, 5000), low(1001, -5000);
  graph.AddData(0, level.data(), false);
  graph.AddData(1, low.data(), false);
  // Grid is off so the pixel midway between the traces, at value 0, is plain background.
  graph.SetGridMode(0, false);
  const QImage image = graph.Render();
  const CGraphLayout l = Layout();
  // A third of the way across the plot, well inside the 1001 points of both constant traces.
  const int x = l.Plot().left() + l.Plot().width() / 3;
  const int y0 = static_cast<int>(l.PixelY(graph, 5000));
  const int y1 = static_cast<int>(l.PixelY(graph, -5000));
  // Trace 0 is expected cyan and trace 1 green.
  EXPECT_EQ(image.pixelColor(x, y0), QColor(0, 255, 255));
  EXPECT_EQ(image.pixelColor(x, y1), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(x, (y0 + y1) / 2), QColor(Qt::black));
  // A disabled trace is not drawn.
  graph.EnableChannel(1, false, false);
  EXPECT_EQ(graph.Render().pixelColor(x, y1), QColor(Qt::black));
}

// An acquisition thread hands its blocks over; only the control's own thread
// changes what is drawn, so a paint never sees a block half taken.
TEST_F(GraphCtrlTest, BlocksFromAnotherThreadAreTakenOnTheControlsThread) {
  graph.SetPointCount(1000, false);
  std::vector<int16_t> first(1000, 100), second(1000, 200);
  std::thread worker([&] {
    graph.AddData(2, first.data(), true);
    graph.AddData(2, second.data(), true);
  });
  worker.join();
  // PointY still reads zero after the worker has finished, so the blocks take effect only once
  // this thread processes events.
  EXPECT_EQ(graph.PointY(2, 500), 0) << "nothing is drawn from the worker's thread";
  QCoreApplication::processEvents();
  // Both blocks were applied in order, so the later one, 200, is what remains.
  EXPECT_EQ(graph.PointY(2, 500), 200) << "both blocks were taken, in order";
  graph.SetAveraging(2, 2, false);
  std::thread pair([&] {
    graph.AddData(2, first.data(), false);
    graph.AddData(2, second.data(), false);
  });
  pair.join();
  QCoreApplication::processEvents();
  // With averaging over 2 the two blocks fill both slots: (100 + 200) / 2 = 150.
  EXPECT_EQ(graph.PointY(2, 10), 150) << "the average of the two blocks";
}

TEST_F(GraphCtrlTest, PaintsWhileAnotherThreadAddsData) {
  graph.SetPointCount(512, false);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::vector<int16_t> block(512);
    // Block n goes to channel n % 16 with its sign from n % 2; as 16 is even each channel always
    // gets one sign, e.g. channel 3 only odd n, so 3000, which is why the end check compares the
    // absolute value.
    for (int n = 0; n < 2000; ++n) {
      std::fill(block.begin(), block.end(), static_cast<int16_t>(n % 2 ? 3000 : -3000));
      graph.AddData(n % 16, block.data(), true);
    }
    done = true;
  });
  // Rendering runs in a loop while the worker writes, so painting and the hand-over interleave;
  // the processEvents after join takes any blocks still pending.
  while (!done) {
    QCoreApplication::processEvents();
    graph.Render();
  }
  worker.join();
  QCoreApplication::processEvents();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(std::abs(graph.PointY(k, 100)), 3000) << k;
}

TEST_F(GraphCtrlTest, GridAndStripsInTheirColours) {
  const QImage image = graph.Render();
  const CGraphLayout l = Layout();
  // Seven pixels below the plot's vertical centre on its left edge is expected in the grid colour
  // under the default grid mode.
  EXPECT_EQ(image.pixelColor(l.Plot().left(), l.Plot().center().y() + 7), CGraphPainter::GridColour());
  EXPECT_EQ(image.pixelColor(l.XStrip().center()), CGraphPainter::StripViewColour()) << "the view fills the strip";
  EXPECT_EQ(CGraphPainter::StripViewColour(), QColor(64, 64, 64));
}

TEST_F(GraphCtrlTest, PlotLeavesTheProportionsOfTheText) {
  const CGraphLayout l = Layout();
  const int th = l.TextHeight();
  // Margins in text heights: three above the plot and one and a half, as integer th * 3 / 2, to
  // its right.
  EXPECT_EQ(l.Plot().top() - l.Inner().top(), 3 * th);
  EXPECT_EQ(l.Inner().right() - l.Plot().right(), th * 3 / 2);
  EXPECT_GE(l.Plot().left() - l.Inner().left(), 40);
  // The inner area is the 800×600 client inset by 2 pixels on every side: 800 - 4 = 796 wide.
  EXPECT_EQ(l.Inner(), QRect(2, 2, 796, 596));
  EXPECT_FALSE(l.XStrip().intersects(l.Plot()));
  EXPECT_FALSE(l.YStrip().intersects(l.Plot()));
  EXPECT_TRUE(l.Inner().contains(l.YStrip()));
}

TEST_F(GraphCtrlTest, ClickInThePlotMovesMarkerOneShiftClickMarkerTwo) {
  graph.ToggleMarker(0, false);
  graph.ToggleMarker(1, false);
  graph.Render();
  const CGraphLayout l = Layout();
  const QPoint quarter(l.Plot().left() + l.Plot().width() / 4, l.Plot().center().y());
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, quarter);
  // A click a quarter across the plot maps to about point 250 of 0..1000, the tolerance of 2
  // covering pixel rounding; marker 2 stays on its default, the last point.
  EXPECT_NEAR(graph.MarkerAt(0).point, 250, 2);
  EXPECT_EQ(graph.MarkerAt(1).point, 1000);
  const QPoint half(l.Plot().center());
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::ShiftModifier, half);
  EXPECT_NEAR(graph.MarkerAt(1).point, 500, 2);
  EXPECT_NEAR(graph.MarkerAt(0).point, 250, 2);
  EXPECT_TRUE(graph.hasFocus()) << "a click gives the control the focus";
}

TEST_F(GraphCtrlTest, DragOnTheXStripPansAndTheWheelZooms) {
  const CGraphLayout l = Layout();
  // An angle delta of 240 is two wheel notches of 120, taking the X zoom from level 0 to 2, whose
  // table entry 5000 per division gives a 50000-wide view.
  QWheelEvent wheel(QPointF(l.XStrip().center()), graph.mapToGlobal(QPointF(l.XStrip().center())), QPoint(),
                    QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&graph, &wheel);
  EXPECT_EQ(graph.XZoomLevel(), 2);
  EXPECT_EQ(graph.ViewX().Width(), 50000);
  const QPoint right(l.XStrip().left() + l.XStrip().width() * 9 / 10, l.XStrip().center().y());
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, right);
  // A click at nine tenths of the strip centres on 90000; 65000..115000 would pass the range end
  // 100000, so the view is held at 50000..100000.
  EXPECT_EQ(graph.ViewX().max, 100000) << "centred at 90000, held inside the range";
}

TEST_F(GraphCtrlTest, KeysMoveMarkersWithAcceleration) {
  graph.InstallKeyHook();
  graph.ToggleMarker(0, false);
  graph.MoveMarker(0, 500, false);
  // The first press moves one point, 500 to 501, and reports the key as consumed.
  EXPECT_TRUE(graph.OfferKey(Qt::Key_Right, true));
  EXPECT_EQ(graph.MarkerAt(0).point, 501);
  for (int i = 0; i < 5; ++i) graph.OfferKey(Qt::Key_Right, true);  // repeats 2..6
  EXPECT_EQ(graph.KeyStep(), 5);
  // Presses two to five move one point each and the sixth moves five: 501 + 4 + 5 = 510.
  EXPECT_EQ(graph.MarkerAt(0).point, 501 + 4 + 5);
  graph.OfferKey(Qt::Key_Right, false);
  // Releasing the key resets the step to 1.
  EXPECT_EQ(graph.KeyStep(), 1);
  EXPECT_TRUE(graph.OfferKey(Qt::Key_Up, true)) << "consumed";
  EXPECT_FALSE(graph.OfferKey(Qt::Key_A, true));
  graph.OfferKey(Qt::Key_A, false);
  std::vector<int> steps;
  // The A release before this loop leaves the count reset, so steps[i - 1] holds the step of the
  // i-th press.
  for (int i = 1; i <= 31; ++i) {
    graph.OfferKey(Qt::Key_Left, true);
    steps.push_back(graph.KeyStep());
  }
  // The step stays 1 for five presses, then grows with the held count: 5 at the 6th, 10 at the
  // 11th, 20 at the 21st and 50 at the 31st.
  EXPECT_EQ(steps[4], 1);
  EXPECT_EQ(steps[5], 5);
  EXPECT_EQ(steps[10], 10);
  EXPECT_EQ(steps[20], 20);
  EXPECT_EQ(steps[30], 50);
}

TEST_F(GraphCtrlTest, FunctionKeysToggleMarkersAndShiftMovesMarkerTwo) {
  graph.InstallKeyHook();
  EXPECT_TRUE(graph.OfferKey(Qt::Key_F5, true));
  EXPECT_TRUE(graph.MarkerAt(0).on);
  EXPECT_TRUE(graph.OfferKey(Qt::Key_F6, true));
  EXPECT_TRUE(graph.MarkerAt(1).on);
  Modifier(Qt::Key_Shift, true);
  graph.OfferKey(Qt::Key_Left, true);
  // With Shift held, Left moves marker 2 from its default last point, 1000, to 999, while marker 1
  // stays at 0.
  EXPECT_EQ(graph.MarkerAt(1).point, 999);
  EXPECT_EQ(graph.MarkerAt(0).point, 0);
  Modifier(Qt::Key_Shift, false);
  EXPECT_EQ(CGraphKeyHook::Current()->Modifiers(), 0u);
}

TEST_F(GraphCtrlTest, AltArrowsZoomButNotPastTheEnds) {
  graph.InstallKeyHook();
  Modifier(Qt::Key_Alt, true);
  const auto before = graph.ViewX();
  EXPECT_TRUE(graph.OfferKey(Qt::Key_Right, true));  // zoom out at level 0
  EXPECT_EQ(graph.XZoomLevel(), 0);
  EXPECT_EQ(graph.ViewX().min, before.min);
  EXPECT_EQ(graph.ViewX().max, before.max);
  graph.OfferKey(Qt::Key_Left, true);
  graph.OfferKey(Qt::Key_Left, true);
  // Two Alt+Left presses zoom in from level 0 to 2, the last of the three-entry table.
  EXPECT_EQ(graph.XZoomLevel(), 2);
  const auto zoomed = graph.ViewX();
  graph.OfferKey(Qt::Key_Left, true);  // already the last level
  EXPECT_EQ(graph.ViewX().min, zoomed.min);
  graph.OfferKey(Qt::Key_Up, true);
  // Alt+Up zooms the Y axis one level in, from 0 to 1.
  EXPECT_EQ(graph.YZoomLevel(), 1);
  Modifier(Qt::Key_Alt, false);
}

TEST_F(GraphCtrlTest, AltArrowElsewhereIsHandedToTheControl) {
  QWidget other;
  other.show();
  graph.InstallKeyHook();
  Modifier(Qt::Key_Alt, true);
  // The key goes to a different widget, yet the hook forwards Alt+Left to the control, whose X
  // zoom moves to level 1.
  QTest::keyPress(&other, Qt::Key_Left, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(graph.XZoomLevel(), 1);
  Modifier(Qt::Key_Alt, false);
  graph.RemoveKeyHook();
  EXPECT_EQ(CGraphKeyHook::Current(), nullptr);
}

TEST_F(GraphCtrlTest, CtrlArrowsPanByATenthOnlyInsideTheRange) {
  graph.InstallKeyHook();
  graph.SetXView(20000, 70000, false);
  Modifier(Qt::Key_Control, true);
  graph.OfferKey(Qt::Key_Left, true);
  // Ctrl+Left pans by a tenth of the 50000-wide view: 20000 - 5000 = 15000.
  EXPECT_EQ(graph.ViewX().min, 15000);
  graph.SetXView(2000, 52000, false);
  // Here a tenth would take min to -3000, below the range start 0, so the view stays where it is
  // rather than moving by only 2000.
  graph.OfferKey(Qt::Key_Left, true);
  EXPECT_EQ(graph.ViewX().min, 2000) << "a partial step is not taken";
  graph.SetYView(-5000, 5000, false);
  // The Y view is 10000 wide, so one step is 1000: -5000 becomes -4000.
  graph.OfferKey(Qt::Key_Up, true);
  EXPECT_EQ(graph.ViewY().min, -4000) << "Up pans towards larger values";
  Modifier(Qt::Key_Control, false);
}

}  // namespace
