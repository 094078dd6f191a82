// Writes the routing switches' bitmaps (resources BITMAP 2002-2014) as
// switch_<id>.png into a folder: 24 x 24 pixels on magenta, which the switch
// button draws as transparent. Each switch shows the path it opens or closes:
// across (2002/2003), straight down (2004/2005, 2009-2014) or, for the
// three-state switch, to the left, open, or to the right (2006-2008).
//   kestrel_switchbitmaps <folder>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

namespace {

constexpr int kSize = 24;
const QColor kTransparent(0xFF, 0x00, 0xFF);

enum class Shape { kAcross, kDown, kFork };

struct SwitchBitmap {
  int id;
  Shape shape;
  int state;  // 0 open (or left for the fork), 1 closed (or open for the fork), 2 right
  QColor colour;
};

const QColor kSignal(0x10, 0x50, 0xC0);
const QColor kCarried(0x20, 0x80, 0x30);
const SwitchBitmap kBitmaps[] = {
    {2002, Shape::kAcross, 0, kSignal},  {2003, Shape::kAcross, 1, kSignal},  {2004, Shape::kDown, 0, kSignal},
    {2005, Shape::kDown, 1, kSignal},    {2006, Shape::kFork, 0, kSignal},    {2007, Shape::kFork, 1, kSignal},
    {2008, Shape::kFork, 2, kSignal},    {2009, Shape::kDown, 0, kCarried},   {2010, Shape::kDown, 1, kCarried},
    {2011, Shape::kDown, 0, kCarried},   {2012, Shape::kDown, 1, kCarried},   {2013, Shape::kDown, 0, kCarried},
    {2014, Shape::kDown, 1, kCarried},
};

void Contact(QPainter& p, QPointF at) {
  p.setBrush(Qt::white);
  p.drawEllipse(at, 2.5, 2.5);
}

// A lever from pivot to its end, with the contacts at pivot and the targets.
void DrawSwitch(QPainter& p, const SwitchBitmap& b) {
  p.setPen(QPen(b.colour, 2.5, Qt::SolidLine, Qt::RoundCap));
  QPointF pivot, end;
  QPointF targets[2];
  int targetCount = 1;
  switch (b.shape) {
    case Shape::kAcross:
      pivot = {4, 16};
      targets[0] = {20, 16};
      end = b.state == 1 ? targets[0] : QPointF(18, 6);
      break;
    case Shape::kDown:
      pivot = {12, 4};
      targets[0] = {12, 20};
      end = b.state == 1 ? targets[0] : QPointF(20, 16);
      break;
    case Shape::kFork:
      pivot = {12, 4};
      targets[0] = {4, 20};
      targets[1] = {20, 20};
      targetCount = 2;
      end = b.state == 0 ? targets[0] : b.state == 2 ? targets[1] : QPointF(12, 15);
      break;
  }
  p.drawLine(pivot, end);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
  Contact(p, pivot);
  for (int i = 0; i < targetCount; ++i) Contact(p, targets[i]);
}

bool Write(const SwitchBitmap& b, const std::string& folder) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(kTransparent);
  {
    QPainter p(&image);
    DrawSwitch(p, b);
  }
  const std::string path = folder + "/switch_" + std::to_string(b.id) + ".png";
  if (image.save(QString::fromStdString(path), "PNG")) return true;
  std::fprintf(stderr, "kestrel_switchbitmaps: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the routing switches' bitmaps as switch_<id>.png into a folder."};
  std::string folder;
  app.add_option("folder", folder, "the folder to write into")->required()->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);
  for (const SwitchBitmap& b : kBitmaps)
    if (!Write(b, folder)) return 1;
  return 0;
}
