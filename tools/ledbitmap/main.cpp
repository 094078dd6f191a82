// Writes the lamp bitmap of the LED control (resource BITMAP 191): 48 x 128
// pixels, three 16-pixel columns (lit, dark, grey) by eight 16-pixel rows
// (round red, green, yellow, blue, then square red, green, yellow, blue), on
// magenta, which the control draws as transparent.
//   kestrel_ledbitmap <output.png>
#include <CLI/CLI.hpp>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>
#include <string>

namespace {

constexpr int kCell = 16;
const QColor kTransparent(0xFF, 0x00, 0xFF);
const QColor kLampColours[] = {QColor(0xE0, 0x20, 0x20), QColor(0x20, 0xD0, 0x30), QColor(0xF0, 0xD0, 0x20),
                               QColor(0x30, 0x60, 0xF0)};

// Lit: the colour with a highlight; dark: a dim shade of it; grey: disabled.
QColor Face(const QColor& colour, int state) {
  if (state == 1) return colour.darker(300);
  if (state == 2) return QColor(0xA0, 0xA0, 0xA0);
  return colour;
}

void DrawLamp(QPainter& p, int column, int row) {
  const QRectF cell(column * kCell + 2, row * kCell + 2, kCell - 4, kCell - 4);
  const QColor face = Face(kLampColours[row % 4], column);
  QRadialGradient shine(cell.center() - QPointF(2, 2), cell.width() / 1.4);
  shine.setColorAt(0, column == 0 ? face.lighter(170) : face.lighter(115));
  shine.setColorAt(1, face);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(shine);
  if (row < 4) {
    p.drawEllipse(cell);
  } else {
    p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the LED control's lamp bitmap (resource BITMAP 191) as a PNG."};
  std::string output;
  app.add_option("output", output, "the PNG file to write")->required();
  CLI11_PARSE(app, argc, argv);
  QImage image(3 * kCell, 8 * kCell, QImage::Format_RGB32);
  image.fill(kTransparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 3; ++column) DrawLamp(p, column, row);
  }
  // Antialiased edges blend into magenta; snap such pixels to it or to the
  // lamp so that the transparent colour stays exact.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 0xC0 && c.blue() > 0xC0 && c.green() < 0x60) image.setPixelColor(x, y, kTransparent);
    }
  if (!image.save(QString::fromStdString(output), "PNG")) {
    std::fprintf(stderr, "kestrel_ledbitmap: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
