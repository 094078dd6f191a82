#pragma once
// Posted messages: a message number with wParam and lParam, queued from any
// thread to a window and handled later on the window's own thread. Windows are
// named by handle, so a post to a window that is already gone fails instead of
// touching freed memory.

#include <QEvent>

#include <cstdint>

class QObject;

namespace ui {

using WindowHandle = uint32_t;  // 0 is no window
using WParam = uintptr_t;
using LParam = intptr_t;

class PostedMessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  PostedMessageEvent(uint32_t message, WParam wParam, LParam lParam)
      : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}
  uint32_t Message() const { return message_; }
  WParam W() const { return wParam_; }
  LParam L() const { return lParam_; }

 private:
  uint32_t message_;
  WParam wParam_;
  LParam lParam_;
};

// A window registers itself for its lifetime; the handle is never reused.
WindowHandle RegisterWindow(QObject* window);
void UnregisterWindow(WindowHandle handle);

// Queues the message for the window; false when no such window exists (any more).
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

}  // namespace ui
