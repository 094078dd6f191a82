/*
 * Loads dialog templates built into the executable by id and parses template text directly. The
 * tests check captions, control kinds, geometry in dialog units, styles and texts, and that
 * malformed text fails with a message naming the line or the fault. The last test checks
 * DialogUnits, which turns dialog units into pixels from a font's base units.
 */
#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// Template 102 is the main window; controls are found by id through Control(id), so the order of
// the cases does not matter.
TEST(DialogTemplate, MainWindowTemplateHasItsControlsAndTexts) {
  std::string error;
  auto d = ui::LoadDialogTemplate(os::ExecutableModule(), 102, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->caption, "KESTREL - монитор");
  EXPECT_EQ(d->cx, 438);
  EXPECT_EQ(d->cy, 225);
  struct Case { uint32_t id; ui::ControlKind kind; int x, y, cx, cy; const char* text; };
  const Case cases[] = {
      {1012, ui::ControlKind::TreeView, 4, 5, 90, 215, ""},
      {1008, ui::ControlKind::LeftText, 80, 18, 1, 180, ""},
      {1009, ui::ControlKind::LeftText, 85, 18, 1, 200, ""},
      {1018, ui::ControlKind::Custom, 100, 5, 332, 12, ""},
      {1007, ui::ControlKind::Frame, 100, 18, 332, 180, ""},
      {2000, ui::ControlKind::PushButton, 99, 206, 50, 14, "Справка"},
      {1, ui::ControlKind::DefPushButton, 170, 206, 50, 14, "OK"},
      {4, ui::ControlKind::PushButton, 325, 206, 45, 14, "Применить"},
      {10100, ui::ControlKind::PushButton, 386, 206, 45, 14, "Отмена"},
  };
  // Checked first, so a template holding an extra control fails even when every listed id is
  // found.
  ASSERT_EQ(d->controls.size(), std::size(cases));
  for (const Case& c : cases) {
    const ui::ControlTemplate* t = d->Control(c.id);
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->kind, c.kind) << c.id;
    // The four numbers are compared as one array, so a failure prints the whole rectangle.
    EXPECT_EQ((std::array{t->x, t->y, t->cx, t->cy}), (std::array{c.x, c.y, c.cx, c.cy})) << c.id;
    EXPECT_EQ(t->text, c.text) << c.id;
  }
  // Style flags are queried by their lowercase names through Has.
  EXPECT_TRUE(d->Control(1008)->Has("invisible"));
  EXPECT_TRUE(d->Control(2000)->Has("invisible"));
  EXPECT_TRUE(d->Control(1012)->Has("linesatroot"));
}

TEST(DialogTemplate, AboutAndProgressTemplates) {
  // The error argument is left out here, so it is optional.
  auto about = ui::LoadDialogTemplate(os::ExecutableModule(), 100);
  ASSERT_TRUE(about);
  ASSERT_FALSE(about->controls.empty());
  EXPECT_EQ(about->controls[0].text, "KESTREL_monitor, версия 1.2\nПрограмма монитор\nустройства ЦОС KESTREL-1");
  auto progress = ui::LoadDialogTemplate(os::ExecutableModule(), 137);
  ASSERT_TRUE(progress);
  ASSERT_NE(progress->Control(2), nullptr);
  EXPECT_EQ(progress->Control(2)->text, "Отмена");
}

// A missing id gives an empty result, and the message carries the id that was asked for.
TEST(DialogTemplate, MissingTemplateIsAnErrorNotACrash) {
  std::string error;
  EXPECT_FALSE(ui::LoadDialogTemplate(os::ExecutableModule(), 9999, &error));
  EXPECT_NE(error.find("9999"), std::string::npos);
}

// Each fault is matched as a substring, so the message may say more than the case lists.
TEST(DialogTemplate, MalformedTemplatesNameTheLine) {
  struct Case { const char* text; const char* fault; };
  const Case cases[] = {
      {"CAPTION \"x\"\n", "line 1"},
      {"DIALOG 5 10 10\nCONTROL 1 BUTTONX 1 2 3 4\n", "line 2: unknown control kind"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT 1 2 3\n", "line 2"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT 1 2 3 4 multilin\n", "unknown style 'multilin'"},
      {"DIALOG 5 10 10\nCAPTION \"open\n", "unterminated"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT 1 2 3 4\nCONTROL 1 EDIT 1 2 3 4\n", "duplicate control id 1"},
      {"DIALOG 5 10 10\nDIALOG 6 10 10\n", "line 2"},
      {"# nothing\n", "no DIALOG"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT 1 2 -3 4\n", "geometry"},
      // Sizes a screen cannot hold would overflow when turned into pixels.
      {"DIALOG 9 5 235115511\n", "line 1: DIALOG needs"},
      {"DIALOG 9 4097 10\n", "line 1: DIALOG needs"},
      {"DIALOG 70000 10 10\n", "line 1: DIALOG needs"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT 1 2 2147483647 4\n", "line 2: bad control geometry"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT -1 2 3 4\n", "line 2: bad control geometry"},
      {"DIALOG 5 10 10\nCONTROL 1 EDIT 4097 2 3 4\n", "line 2: bad control geometry"},
      {"DIALOG 5 10 10\nFONT 2000000000 \"Sans\"\n", "line 2: FONT needs"},
  };
  // Each case uses a fresh error string, so a message left over from an earlier case cannot make a
  // later one pass.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ui::ParseDialogTemplate(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(DialogTemplate, EscapesCommentsAndCustomClasses) {
  std::string error;
  auto d = ui::ParseDialogTemplate(
      "# comment\r\nDIALOG 7 50 20\r\nFONT 9 \"Verdana\"\nCONTROL 3 LTEXT 0 0 5 5 \"a\\\"b\\\\c\\td\"\n"
      "CONTROL 1043 CUSTOM:MFCGraphCtrl 1 1 2 2\n",
      &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->fontFace, "Verdana");
  EXPECT_EQ(d->fontPoints, 9);
  EXPECT_EQ(d->Control(3)->text, "a\"b\\c\td");
  EXPECT_EQ(d->Control(1043)->className, "MFCGraphCtrl");
}

// The expected rectangle matches converting both edges to pixels, rounded to nearest, then
// subtracting: bottom (5+215)*13/8 = 357.5 gives 358, top 5*13/8 = 8.125 gives 8, so height 350,
// while 215*13/8 alone would round to 349.
TEST(DialogUnits, ConvertFromTheFontsBaseUnits) {
  const ui::DialogUnits units(6, 13);  // the classic 8-point dialog font
  EXPECT_EQ(units.ToPixels(4, 5, 90, 215), QRect(6, 8, 135, 350));
  // X uses base width over 4 and Y base height over 8: 438*6/4 = 657, and 225*13/8 = 365.625
  // rounds to 366.
  EXPECT_EQ(units.ToPixelsX(438), 657);
  EXPECT_EQ(units.ToPixelsY(225), 366);
  // Adjacent controls stay adjacent: right edge of one is the left of the next.
  const QRect a = units.ToPixels(3, 0, 7, 1), b = units.ToPixels(10, 0, 7, 1);
  // a's right edge is (3+7)*6/4 = 15, and b's left is 10*6/4 = 15, so converting edges rather than
  // widths leaves no gap or overlap.
  EXPECT_EQ(a.x() + a.width(), b.x());
}

}  // namespace
