#include "platform/ui/PostedMessage.h"

#include <QCoreApplication>

#include "platform/clock/MachineClock.h"

#include <mutex>
#include <unordered_map>

namespace ui {
namespace {

struct Window {
  QObject* object;
  machine::ThreadId thread;  // the window's own, which handles its messages
};

struct Registry {
  std::mutex lock;
  std::unordered_map<WindowHandle, Window> windows;
  WindowHandle next = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

QEvent::Type PostedMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

WindowHandle RegisterWindow(QObject* window) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  const WindowHandle handle = r.next++;
  r.windows.emplace(handle, Window{window, machine::CurrentThread()});
  return handle;
}

void UnregisterWindow(WindowHandle handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  r.windows.erase(handle);
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  Registry& r = TheRegistry();
  // Held while posting: the window cannot unregister (and be destroyed) in between;
  // Qt drops events still queued for an object when it is destroyed.
  std::lock_guard lock(r.lock);
  auto it = r.windows.find(window);
  if (it == r.windows.end()) return false;
  // Running before the post: the clock must not jump past the message's work,
  // and a thread marked after it could be waiting again already.
  machine::MarkRunning(it->second.thread);
  QCoreApplication::postEvent(it->second.object, new PostedMessageEvent(message, wParam, lParam));
  return true;
}

}  // namespace ui
