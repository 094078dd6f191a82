#include "common/CLed.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr char kBitmapType[] = "BITMAP";
constexpr QRgb kTransparent = 0xFFFF00FF;

QImage LoadBitmap(os::ModuleHandle module) {
  os::Resource r;
  if (!os::FindResource(module, kBitmapType, CLed::kBitmapId, &r)) return {};
  QImage image = QImage::fromData(static_cast<const uchar*>(r.data), static_cast<int>(r.size))
                     .convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == kTransparent) line[x] = 0;
  }
  return image;
}

}  // namespace

CLed::CLed(os::ModuleHandle module, QWidget* parent) : QWidget(parent), m_bitmap(LoadBitmap(module)) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void CLed::SetLed(int rowOffset, int state) {
  m_rowOffset = rowOffset;
  m_state = state;
  repaint();
}

void CLed::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void CLed::paintEvent(QPaintEvent*) {
  if (m_bitmap.isNull()) return;
  const int column = isEnabled() ? m_state : kGrey;
  const QRect source(column * kSize, m_rowOffset, kSize, kSize);
  // Centred when the control is larger than the lamp, from the corner otherwise.
  const QPoint at(std::max(0, (width() - kSize) / 2), std::max(0, (height() - kSize) / 2));
  QPainter(this).drawImage(at, m_bitmap, source);
}
