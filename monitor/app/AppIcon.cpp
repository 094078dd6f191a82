/*
 * Paints the icon with QPainter on a 16-unit grid scaled to the requested size, and packs
 * renderings of 16, 32 and 48 pixels into one QIcon.
 */
#include "monitor/app/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace monitor {

void PaintMonitorIcon(QPainter& p, qreal size) {
  p.setRenderHint(QPainter::Antialiasing);
  // One unit is a sixteenth of the side, so size 32 gives u = 2.
  const qreal u = size / 16.0;
  // The board, its edge connector and the DSP in the middle.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1E, 0x6B, 0x3A));
  p.drawRoundedRect(QRectF(0.5 * u, 2 * u, 15 * u, 10 * u), u, u);
  p.setBrush(QColor(0xD4, 0xA0, 0x17));
  for (int i = 0; i < 6; ++i) p.drawRect(QRectF((2 + 2 * i) * u, 12 * u, 1.2 * u, 2.5 * u));
  p.setBrush(QColor(0x20, 0x20, 0x20));
  p.drawRect(QRectF(5 * u, 4.5 * u, 6 * u, 5 * u));
  // The pen is at least one pixel wide, so the line stays visible at 16 pixels, where 0.5 u would
  // be half a pixel.
  p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), std::max(1.0, 0.5 * u)));
  p.drawLine(QPointF(6 * u, 7 * u), QPointF(10 * u, 7 * u));
}

namespace {

QPixmap Draw(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  PaintMonitorIcon(p, size);
  return pixmap;
}

}  // namespace

QIcon MonitorIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(Draw(size));
  return icon;
}

}  // namespace monitor
