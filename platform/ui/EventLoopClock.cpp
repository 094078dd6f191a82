#include "platform/ui/EventLoopClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <set>

#include "platform/ui/QueuedPosts.h"
#include "platform/ui/TimerTable.h"

namespace ui {
namespace {

// How often a caller's wait looks at done() when nothing is posted: what it
// waits for may change on another thread without an event.
constexpr int kLookMs = 2;

// The loop hook of one thread. The clock wakes the loop through the thread's
// event dispatcher, which lives as long as the thread runs its loop.
class LoopClock final : public machine::Waker {
 public:
  ~LoopClock() {
    QObject::disconnect(blockHook_);
    QObject::disconnect(awakeHook_);
  }

  void Hook() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || dispatcher == hooked_) return;
    hooked_ = dispatcher;
    waking_ = dispatcher;
    // The dispatcher is the context: the hooks go with it. It says it is
    // awake after the events of each pass, so the wait ends with the pass.
    blockHook_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [this] { AboutToBlock(); });
    awakeHook_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { machine::detail::LeaveWait(); });
  }

  // Called only while this thread is inside a pass of its loop, so the
  // dispatcher is alive.
  void Wake() override { waking_.load()->wakeUp(); }

  std::set<TimerTable*> tables;
  std::multiset<machine::TimePoint> deadlines;  // of callers waiting in RunEventsUntil

 private:
  void AboutToBlock() {
    const machine::TimePoint now = machine::Clock::now();
    machine::TimePoint next = deadlines.empty() ? machine::kNever : *deadlines.begin();
    bool posted = false;
    for (TimerTable* table : tables) {
      posted |= table->PostDue(now);
      next = std::min(next, table->NextDue());
    }
    // A posted tick wakes the loop at once; it does not wait. Nor does a
    // message still queued: the loop runs another pass for it.
    if (posted) return;
    if (detail::QueuedPostsOfThisThread().load() > 0) return Wake();
    machine::detail::EnterWait(*this, next);
  }

  QPointer<QAbstractEventDispatcher> hooked_;  // read on this thread only
  std::atomic<QAbstractEventDispatcher*> waking_{nullptr};
  QMetaObject::Connection blockHook_;
  QMetaObject::Connection awakeHook_;
};

LoopClock& ThisThread() {
  thread_local LoopClock clock;
  clock.Hook();
  return clock;
}

}  // namespace

void AddTimerTable(TimerTable* table) { ThisThread().tables.insert(table); }

void RemoveTimerTable(TimerTable* table) { ThisThread().tables.erase(table); }

bool RunEventsUntil(const std::function<bool()>& done, machine::Clock::duration limit) {
  LoopClock& clock = ThisThread();
  const machine::TimePoint deadline = machine::After(limit);
  const auto mine = clock.deadlines.insert(deadline);
  QTimer look;
  look.start(kLookMs);
  while (!done() && machine::Clock::now() < deadline) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  clock.deadlines.erase(mine);
  QCoreApplication::processEvents();
  return done();
}

void RunEventsFor(machine::Clock::duration duration) {
  RunEventsUntil([] { return false; }, duration);
}

}  // namespace ui
