/*
 * Paints the routing page's block frames: a filled face with light top and left edges, dark bottom
 * and right edges, an inner outline and a bold centred caption. The two subclasses differ only in
 * face colour.
 */
#include "mezzlib/pages/CDecor.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace vornex {

CDecorFrame::CDecorFrame(const QString& caption, QColor face, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_face(face) {}

void CDecorFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, m_face);
  // Light on the top and left edges, shadow on the bottom and right: raised.
  p.setPen(m_face.lighter(150));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  // darker(200) gives half the face's brightness, while lighter(150) gives half again as much, so
  // the shadow edge is the stronger one.
  p.setPen(m_face.darker(200));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(m_face.darker(130));
  // The inner outline sits one pixel inside the edge lines, a little darker than the face.
  p.drawRect(r.adjusted(1, 1, -1, -1));
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(r, Qt::AlignCenter, m_caption);
}

CDecorNMC::CDecorNMC(const QString& caption, QWidget* parent) : CDecorFrame(caption, QColor(0xD8, 0xE4, 0xF4), parent) {}

CDecorFIR::CDecorFIR(const QString& caption, QWidget* parent) : CDecorFrame(caption, QColor(0xE4, 0xF0, 0xD8), parent) {}

}  // namespace vornex
