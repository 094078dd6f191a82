#pragma once
// The modifier-key tracking of the graph control while its page is shown: a
// thread-wide filter keeps a word of the modifiers held (from the key
// transitions themselves, so it is right even when a key went down while
// another window had the focus), and while Alt is held it hands the arrow keys
// to the control so that Alt+arrow zooms instead of reaching a menu.

#include <QObject>
#include <QPointer>

#include <cstdint>

class QWidget;

namespace monitor {

class CGraphKeyHook : public QObject {
 public:
  enum Modifier : uint32_t { kCtrl = 1, kShift = 2, kAlt = 4, kWin = 8 };

  // Installs the hook of this thread for control (one per thread; a second
  // install moves it to the new control). Returns the hook.
  static CGraphKeyHook* Install(QWidget* control);
  // Removes the hook if control owns it; the modifier word is cleared.
  static void Remove(QWidget* control);
  // The hook of this thread, or nullptr.
  static CGraphKeyHook* Current();

  uint32_t Modifiers() const { return m_modifiers; }
  QWidget* Control() const { return m_control; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit CGraphKeyHook(QWidget* control) : m_control(control) {}

  QPointer<QWidget> m_control;
  uint32_t m_modifiers = 0;
};

}  // namespace monitor
