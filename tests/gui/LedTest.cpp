// The lamp control: the right cell of the lamp bitmap, centred, magenta never
// shown, grey while disabled.
#include <gtest/gtest.h>

#include <QImage>

#include "QtApp.h"
#include "common/CLed.h"

namespace {

// Samples the middle pixel of the control's own rendering, so the colour checks do not depend on
// where the lamp sits in the host.
QColor Centre(CLed& led) { return led.grab().toImage().pixelColor(led.width() / 2, led.height() / 2); }

// Both bases are built before the members, so the application that WithQtApp makes already exists
// when the host and the lamp are constructed.
class LedTest : public testing::Test, public WithQtApp {
 protected:
  void SetUp() override {
    host.resize(40, 40);
    // The white background is what the corner check in MagentaIsNeverShown expects to see through
    // the lamp.
    host.setStyleSheet("background: white");
    led.setParent(&host);
    // The lamp covers host pixels 4 to 27 on both axes, so host pixel (6, 6) falls inside its
    // corner.
    led.setGeometry(4, 4, 24, 24);
    host.show();
  }
  QWidget host;
  // Built on the executable's module, whose resources hold the bitmap that HasBitmap reports.
  CLed led{os::ExecutableModule()};
};

TEST_F(LedTest, DrawsTheCellOfItsLampAndState) {
  ASSERT_TRUE(led.HasBitmap());
  led.SetLed(CLed::kRoundGreen, CLed::kLit);
  const QColor lit = Centre(led);
  // A lit green lamp must be clearly green: green above 150 and at least 60 above red.
  EXPECT_GT(lit.green(), 150);
  EXPECT_GT(lit.green(), lit.red() + 60);
  led.SetLed(CLed::kRoundGreen, CLed::kDark);
  const QColor dark = Centre(led);
  EXPECT_LT(dark.green(), lit.green() - 60) << "dark is darker";
  led.SetLed(CLed::kRoundRed, CLed::kLit);
  EXPECT_GT(Centre(led).red(), Centre(led).green() + 60);
  // Disabling must turn the cell grey: all three channels within 12 of each other.
  led.setEnabled(false);
  const QColor grey = Centre(led);
  EXPECT_NEAR(grey.red(), grey.green(), 12);
  EXPECT_NEAR(grey.green(), grey.blue(), 12);
}

TEST_F(LedTest, MagentaIsNeverShown) {
  led.SetLed(CLed::kSquareBlue, CLed::kLit);
  const QImage picture = host.grab().toImage();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // A pixel that is strongly red and blue with little green counts as the key colour leaking
      // through.
      ASSERT_FALSE(c.red() > 0xE0 && c.blue() > 0xE0 && c.green() < 0x40) << x << "," << y;
    }
  EXPECT_EQ(picture.pixelColor(6, 6), QColor(Qt::white)) << "the lamp's corner shows what lies beneath";
}

TEST_F(LedTest, AModuleWithoutTheBitmapDrawsNothing) {
  CLed empty(nullptr);  // no module: no resources at all
  EXPECT_FALSE(empty.HasBitmap());
  empty.resize(16, 16);
  empty.SetLed(CLed::kRoundGreen, CLed::kLit);
  // Even with no bitmap the control still paints: grabbing it yields an image.
  EXPECT_FALSE(empty.grab().isNull());
}

}  // namespace
