#include "platform/ui/PostedMessage.h"

#include <QCoreApplication>

#include "platform/clock/MachineClock.h"
#include "platform/ui/QueuedPosts.h"

#include <mutex>
#include <unordered_map>

namespace ui {
namespace {

struct Window {
  QObject* object;
  machine::ThreadId thread;  // the window's own, which handles its messages
  std::atomic<int>* queued;  // that thread's messages not yet delivered
};

// Counted among its thread's queued messages until Qt deletes it, after
// delivering it or when its window goes.
class QueuedMessageEvent final : public PostedMessageEvent {
 public:
  QueuedMessageEvent(uint32_t message, WParam wParam, LParam lParam, std::atomic<int>* queued)
      : PostedMessageEvent(message, wParam, lParam), queued_(queued) {
    queued_->fetch_add(1);
  }
  ~QueuedMessageEvent() override { queued_->fetch_sub(1); }

 private:
  std::atomic<int>* queued_;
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

namespace detail {
std::atomic<int>& QueuedPostsOfThisThread() {
  // Never freed: an event may be deleted after its thread's locals are gone.
  thread_local auto* queued = new std::atomic<int>(0);
  return *queued;
}
}  // namespace detail

QEvent::Type PostedMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

WindowHandle RegisterWindow(QObject* window) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  const WindowHandle handle = r.next++;
  r.windows.emplace(handle, Window{window, machine::CurrentThread(), &detail::QueuedPostsOfThisThread()});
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
  // Counted before it is queued, and the thread marked running after, while
  // the poster still runs: the clock cannot jump in between, and a loop that
  // has gone back to its wait since is woken again.
  QCoreApplication::postEvent(it->second.object, new QueuedMessageEvent(message, wParam, lParam, it->second.queued));
  machine::MarkRunning(it->second.thread);
  return true;
}

}  // namespace ui
