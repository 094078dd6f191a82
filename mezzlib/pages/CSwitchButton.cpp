/*
 * Draws a button that cycles through one state per bitmap loaded from the module. The
 * constructor's click handler advances the state before any slot connected later sees the click.
 * paintEvent draws the style's bevel, then the current state's bitmap scaled inside a 2-pixel
 * inset.
 */
#include "mezzlib/pages/CSwitchButton.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "common/ResourceBitmap.h"

namespace vornex {

CSwitchButton::CSwitchButton(os::ModuleHandle module, std::span<const uint32_t> bitmapIds, QWidget* parent)
    : QAbstractButton(parent) {
  for (uint32_t id : bitmapIds) m_bitmaps.push_back(LoadTransparentBitmap(module, id));
  setFocusPolicy(Qt::StrongFocus);
  // Connected first, so the state has moved on when the page hears the click.
  connect(this, &QAbstractButton::clicked, this, [this] {
    // With three states, a click on state 2 goes back to 0; a button with no bitmaps does not
    // change.
    if (!m_bitmaps.empty()) SetState((m_state + 1) % StateCount());
  });
}

void CSwitchButton::SetState(int state) {
  // With no bitmaps StateCount is 0, so every state becomes 0.
  m_state = state >= 0 && state < StateCount() ? state : 0;
  update();
}

bool CSwitchButton::HasBitmaps() const {
  for (const QImage& b : m_bitmaps)
    if (b.isNull()) return false;
  return !m_bitmaps.empty();
}

void CSwitchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
  // A missing bitmap leaves only the bevel.
  if (m_bitmaps.empty() || m_bitmaps[m_state].isNull()) return;
  const QImage& bitmap = m_bitmaps[m_state];
  // Aspect is kept, so a 16 by 8 bitmap on a 24 by 24 button fills 20 by 10.
  const QSize size = bitmap.size().scaled(rect().adjusted(2, 2, -2, -2).size(), Qt::KeepAspectRatio);
  QRect target(QPoint(0, 0), size);
  target.moveCenter(rect().center());
  if (isDown()) target.translate(1, 1);
  p.setOpacity(isEnabled() ? 1.0 : 0.4);
  p.drawImage(target, bitmap);
}

}  // namespace vornex
