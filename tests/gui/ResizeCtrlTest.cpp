/*
 * Tests CResizeCtrl, which lays out registered child widgets again when their window changes size.
 * Each rule gives, in percent of the size change, how far a control's left and top edges move and
 * how much its width and height grow. Create attaches the controller to one window and marks the
 * window with a property, so a second controller is refused until Destroy. Add registers controls.
 * Resize applies a size directly, and the window's own resize events do the same once it is shown.
 * Fractions and sizes that would go negative are carried over, so resizing back restores the exact
 * starting geometry.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "common/CResizeCtrl.h"
#include "platform/ui/Dialog.h"
#include "QtApp.h"

namespace {

// The main window's rules on a window of 657 x 366 with controls at fixed places.
class ResizeCtrlTest : public WithQtApp, public ::testing::Test {
 protected:
  void SetUp() override {
    QtApp();
    window.resize(657, 366);
    tree.setGeometry(6, 8, 135, 350);
    title.setGeometry(150, 8, 498, 20);
    area.setGeometry(150, 29, 498, 293);
    button.setGeometry(579, 335, 68, 23);
    ASSERT_TRUE(resize.Create(&window));
    // Rules are left, top, width, height: the tree widens by 10% of the width change and lengthens
    // by all of the height change.
    ASSERT_TRUE(resize.Add(&tree, 0, 0, 10, 100));
    ASSERT_TRUE(resize.Add(&title, 10, 0, 90, 0));
    ASSERT_TRUE(resize.Add(&area, 10, 0, 90, 100));
    // Moving 100% on both axes keeps the button at a fixed distance from the bottom-right corner.
    ASSERT_TRUE(resize.Add(&button, 100, 100, 0, 0));
  }

  QWidget window;
  QWidget tree{&window}, title{&window}, area{&window}, button{&window};
  CResizeCtrl resize;
};

TEST_F(ResizeCtrlTest, HundredPixelsWiderMovesTitleTenAndWidensItNinety) {
  resize.Resize(QSize(757, 366));
  // 100 pixels wider: the title's left moves 10, from 150 to 160, and its width grows 90, from 498
  // to 588; the tree's width goes from 135 to 145.
  EXPECT_EQ(title.geometry(), QRect(160, 8, 588, 20));
  EXPECT_EQ(tree.geometry(), QRect(6, 8, 145, 350));
  EXPECT_EQ(button.geometry(), QRect(679, 335, 68, 23));
}

TEST_F(ResizeCtrlTest, FollowsTheWindowsOwnResize) {
  window.show();  // a hidden window defers its resize events
  window.resize(757, 466);
  // 100 taller as well: the area's height goes from 293 to 393, and the button drops by 100.
  EXPECT_EQ(area.geometry(), QRect(160, 29, 588, 393));
  EXPECT_EQ(button.geometry(), QRect(679, 435, 68, 23));
}

TEST_F(ResizeCtrlTest, NoDriftOverManySmallResizes) {
  const QRect start[] = {tree.geometry(), title.geometry(), area.geometry(), button.geometry()};
  // 1-pixel steps would lose a tenth of a pixel each without the remainders.
  for (int w = 658; w <= 757; ++w) resize.Resize(QSize(w, 366));
  EXPECT_EQ(title.geometry(), QRect(160, 8, 588, 20));
  for (int i = 0; i < 37; ++i) {
    // Jitters the size back and forth at 757 or below before shrinking back to the start.
    resize.Resize(QSize(757 - 3 * (i % 7), 366 + (i % 5)));
  }
  for (int w = 757; w >= 657; --w) resize.Resize(QSize(w, 366));
  EXPECT_EQ(tree.geometry(), start[0]);
  EXPECT_EQ(title.geometry(), start[1]);
  EXPECT_EQ(area.geometry(), start[2]);
  EXPECT_EQ(button.geometry(), start[3]);
}

TEST_F(ResizeCtrlTest, SizeHeldAtZeroAndOwedBackOnGrowth) {
  resize.Resize(QSize(657, 366 - 400));  // the area's height would be 293 - 400
  EXPECT_EQ(area.height(), 0);
  resize.Resize(QSize(657, 366 - 200));
  // The true height, -107, is remembered, so shrinking the window by 200 instead of 400 gives 293
  // - 200 = 93.
  EXPECT_EQ(area.height(), 93) << "107 pixels were owed";
  resize.Resize(QSize(657, 366));
  EXPECT_EQ(area.height(), 293);
}

TEST_F(ResizeCtrlTest, MinimumSizeIsTheStartSize) {
  resize.SetMinimumTrackingSize();
  window.resize(400, 200);
  // A smaller request is held at the size that existed when SetMinimumTrackingSize ran.
  EXPECT_EQ(window.size(), QSize(657, 366));
  window.resize(700, 400);
  EXPECT_EQ(window.size(), QSize(700, 400));
}

TEST_F(ResizeCtrlTest, RefusesBadRulesAndASecondAttach) {
  QWidget extra(&window);
  struct Case { int l, t, w, h; };
  // Refused rules: a negative percent, a percent above 100, left plus width above 100 (60 + 50),
  // and top plus height above 100 (50 + 51).
  const Case bad[] = {{-1, 0, 0, 0}, {0, 101, 0, 0}, {60, 0, 50, 0}, {0, 50, 0, 51}};
  for (const Case& c : bad) EXPECT_FALSE(resize.Add(&extra, c.l, c.t, c.w, c.h)) << c.l << c.t << c.w << c.h;
  EXPECT_FALSE(resize.Add(&tree, 0, 0, 0, 0)) << "already registered";
  CResizeCtrl second;
  EXPECT_FALSE(second.Create(&window));
  // The property stays on the window while a controller is attached and is gone after Destroy,
  // which lets the second controller attach.
  EXPECT_TRUE(window.property(CResizeCtrl::kPropertyName).isValid());
  resize.Destroy();
  EXPECT_FALSE(window.property(CResizeCtrl::kPropertyName).isValid());
  EXPECT_TRUE(second.Create(&window));
}

TEST(ResizeCtrl, MainWindowTemplateWiderByHundredPixels) {
  QtApp();
  ui::Dialog main(os::ExecutableModule(), 102);
  ASSERT_TRUE(main.Create(nullptr));
  CResizeCtrl resize;
  ASSERT_TRUE(resize.Create(&main));
  struct Rule { uint32_t id; int l, t, w, h; };
  // The same rule shapes as the fixture, applied to items of the main window template by id.
  const Rule rules[] = {{1012, 0, 0, 10, 100}, {1018, 10, 0, 90, 0}, {1007, 10, 0, 90, 100}, {1008, 0, 0, 0, 100},
                        {1009, 0, 0, 0, 100},  {2000, 100, 100, 0, 0}, {1, 100, 100, 0, 0},  {4, 100, 100, 0, 0},
                        {10100, 100, 100, 0, 0}};
  for (const Rule& r : rules) ASSERT_TRUE(resize.Add(main.Item(r.id), r.l, r.t, r.w, r.h)) << r.id;
  resize.SetMinimumTrackingSize();
  const QRect title = main.Item(1018)->geometry();
  const QRect apply = main.Item(4)->geometry();
  main.show();
  main.resize(main.width() + 100, main.height());
  // Left edge +10 and right edge +100, so the width grows by 90.
  EXPECT_EQ(main.Item(1018)->geometry(), title.adjusted(10, 0, 100, 0));
  EXPECT_EQ(main.Item(4)->geometry(), apply.translated(100, 0));
  const QSize start = main.minimumSize();
  main.resize(start.width() - 50, start.height() - 50);
  EXPECT_EQ(main.size(), start) << "never smaller than at start";
}

TEST(ResizeCtrl, DetachesWhenTheWindowIsDestroyed) {
  QtApp();
  CResizeCtrl resize;
  {
    QWidget window;
    ASSERT_TRUE(resize.Create(&window));
    EXPECT_EQ(resize.Window(), &window);
  }
  // Destroying the window detaches the controller, so Window() goes back to null.
  EXPECT_EQ(resize.Window(), nullptr);
}

}  // namespace
