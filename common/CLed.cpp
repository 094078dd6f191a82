/*
 * Draws one lamp out of the module's lamp bitmap. SetLed picks the row and the state and repaints
 * at once. paintEvent cuts the 16-pixel square at the state's column and that row. A change of
 * enabled state schedules a repaint in grey or back.
 */
#include "common/CLed.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "common/ResourceBitmap.h"

CLed::CLed(os::ModuleHandle module, QWidget* parent)
    : QWidget(parent), m_bitmap(LoadTransparentBitmap(module, kBitmapId)) {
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
  // For example, kDark (1) on row kRoundRed takes the square at x 16, y 0; when disabled, it takes
  // x 32.
  const int column = isEnabled() ? m_state : kGrey;
  const QRect source(column * kSize, m_rowOffset, kSize, kSize);
  // Centred when the control is larger than the lamp, from the corner otherwise.
  const QPoint at(std::max(0, (width() - kSize) / 2), std::max(0, (height() - kSize) / 2));
  QPainter(this).drawImage(at, m_bitmap, source);
}
