/*
 * Keeps one key filter per thread in t_hook. Install creates it once and points it at the given
 * control, Remove deletes it only for its owner, and eventFilter keeps the modifier bits from
 * modifier presses and releases, and reroutes Alt+arrow presses aimed at other widgets to the
 * control.
 */
#include "monitor/signal/CGraphKeyHook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace monitor {

namespace {

// thread_local: each thread has its own hook.
thread_local CGraphKeyHook* t_hook = nullptr;

uint32_t ModifierOf(int key) {
  switch (key) {
    case Qt::Key_Control: return CGraphKeyHook::kCtrl;
    case Qt::Key_Shift: return CGraphKeyHook::kShift;
    case Qt::Key_Alt:
    // AltGr sets the same bit as Alt.
    case Qt::Key_AltGr: return CGraphKeyHook::kAlt;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return CGraphKeyHook::kWin;
    default: return 0;
  }
}

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

CGraphKeyHook* CGraphKeyHook::Install(QWidget* control) {
  if (!t_hook) {
    t_hook = new CGraphKeyHook(control);
    QCoreApplication::instance()->installEventFilter(t_hook);
  }
  t_hook->m_control = control;
  return t_hook;
}

void CGraphKeyHook::Remove(QWidget* control) {
  // A hook whose control is gone can be removed by any caller; one owned by another control is
  // left alone.
  if (!t_hook || (t_hook->m_control && t_hook->m_control != control)) return;
  QCoreApplication::instance()->removeEventFilter(t_hook);
  delete t_hook;
  t_hook = nullptr;
}

CGraphKeyHook* CGraphKeyHook::Current() { return t_hook; }

bool CGraphKeyHook::eventFilter(QObject* watched, QEvent* event) {
  const bool down = event->type() == QEvent::KeyPress;
  if (!down && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (const uint32_t bit = ModifierOf(key->key())) {
    // Auto-repeat comes as release and press pairs; skipping them keeps a held modifier's bit set.
    if (!key->isAutoRepeat()) m_modifiers = down ? (m_modifiers | bit) : (m_modifiers & ~bit);
    // Modifier keys are only observed, never consumed.
    return false;
  }
  // Reposted as a fresh press to the control and swallowed; presses already aimed at the control
  // pass, so the repost is not caught again.
  if (down && (m_modifiers & kAlt) && IsArrow(key->key()) && m_control && watched != m_control.data() &&
      dynamic_cast<QWidget*>(watched)) {
    QCoreApplication::postEvent(m_control, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers()));
    return true;
  }
  return false;
}

}  // namespace monitor
