#include "platform/ui/PostedMessage.h"

#include <QCoreApplication>

#include <mutex>
#include <unordered_map>

namespace ui {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<WindowHandle, QObject*> windows;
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
  r.windows.emplace(handle, window);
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
  QCoreApplication::postEvent(it->second, new PostedMessageEvent(message, wParam, lParam));
  return true;
}

}  // namespace ui
