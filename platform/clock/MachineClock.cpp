#include "platform/clock/MachineClock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace machine {

namespace detail {
struct ThreadState {
  Role role = Role::Host;
  bool waiting = false;
  std::condition_variable* cv = nullptr;  // what a waiting thread waits on,
  Waker* waker = nullptr;                 // or what ends its loop's block
  bool kicked = false;  // work was posted to it while it ran: its loop's next wait is not one
  TimePoint deadline = kNever;
  int64_t touched = 0;  // wall time this thread last ran clock code
  int64_t dueSince = 0;  // wall time a timed wait ran out, while it has not ended
  int64_t lead = 0;      // how far the clock may still run past this thread's run-out waits
};
}  // namespace detail

namespace {

using detail::ThreadState;
using Nanos = std::chrono::nanoseconds;

// How far the clock may run past a running model thread's last touch: model
// threads touch the clock every few microseconds while they work, so a gap
// of this size means the thread has not had the CPU.
constexpr int64_t kSlack = 2'000'000;
// A model thread that has not run for this long is blocked, not starved.
constexpr int64_t kMaxHold = 1'000'000'000;
// A model thread whose timed wait has run out holds the clock at the wait's
// end plus the lead it has saved: the clock runs on over the moment the
// thread takes to wake, as long as the lead lasts. Each run past such a
// wait spends lead, and every stretch of machine time saves a quarter of it
// again, up to the slack. A model starved for the CPU therefore never looks
// more than a third slower than the board (plus the slack) however many short
// waits its work is made of, while an idle machine never runs out of lead.
// A slack for every wait instead let a program of many 5 us pauses (the ADC
// program polling its FIFO) take over 100 ms of board time on a busy PC.
constexpr int64_t kLeadSaving = 4;
// Fast mode wakes timed waiters from another thread without their lock; a
// wake lost in the moment before they block costs at most this much.
constexpr Nanos kFastSlice = std::chrono::milliseconds(2);

int64_t WallNanos() {
  return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Notes that t runs at wall time `wall`.
void Touch(ThreadState& t, int64_t wall) { t.touched = wall; }

struct Machine {
  std::mutex mutex;
  std::vector<ThreadState*> threads;
  size_t running = 0;  // threads of the machine not in a clocked wait
  int64_t time = 0;    // machine time, ns since start
  int64_t lastWall = WallNanos();
  std::atomic<Mode> mode{Mode::Real};
  std::atomic<bool> pinned{false};

  // The wall time from which a model thread in a timed wait is due: when its
  // deadline came, or will come at the pace of the wall clock.
  int64_t DueFromLocked(const ThreadState& t) const {
    const int64_t deadline = t.deadline.time_since_epoch().count();
    return deadline > time ? lastWall + (deadline - time) : t.dueSince;
  }

  // Moves machine time on to the wall time `wall`, except past the hold of a
  // running model thread: its last touch plus the slack. Work the model does
  // between touches takes no board time (the board would do it in a moment),
  // so the host never sees a block of it late, however long it takes the PC.
  // A model thread whose timed wait has run out is due as much as a running
  // one: it holds the clock from the moment its deadline came, plus its lead.
  void AdvanceLocked(int64_t wall) {
    int64_t hold = INT64_MAX;
    for (ThreadState* t : threads) {
      if (t->role != Role::Model) continue;
      int64_t since;  // wall time from which the thread has been due
      int64_t grace = kSlack;
      if (!t->waiting) {
        if (wall - t->touched <= kSlack) continue;
        since = t->touched;
      } else if (t->deadline != kNever) {
        since = DueFromLocked(*t);
        grace = t->lead;
      } else {
        continue;
      }
      hold = std::min(hold, std::max(since, wall - kMaxHold) + grace);
    }
    const int64_t reach = std::min(wall, hold);
    const int64_t before = time;
    if (reach > lastWall) {
      KeepLeadLocked(reach);
      time += reach - lastWall;
    }
    for (ThreadState* t : threads) {
      const int64_t deadline = t->deadline.time_since_epoch().count();
      if (t->waiting && deadline > before && deadline <= time) t->dueSince = lastWall + (deadline - before);
    }
    lastWall = std::max(lastWall, wall);
  }

  // The clock moves on to the wall time `reach`: a waiting model thread due
  // before that spends the lead it runs past; every model thread saves a
  // share of the stretch.
  void KeepLeadLocked(int64_t reach) {
    const int64_t stretch = reach - lastWall;
    for (ThreadState* t : threads) {
      if (t->role != Role::Model) continue;
      if (t->waiting && t->deadline != kNever) {
        const int64_t past = reach - std::max(DueFromLocked(*t), lastWall);
        if (past > 0) t->lead = std::max<int64_t>(0, t->lead - past);
      }
      t->lead = std::min(kSlack, t->lead + stretch / kLeadSaving);
    }
  }

  // Brings the clock up to date and notes that `self` runs now.
  void TouchLocked(ThreadState* self) {
    const int64_t wall = WallNanos();
    AdvanceLocked(wall);
    Touch(*self, wall);
  }

  TimePoint NowLocked() const { return TimePoint(Nanos(time)); }

  void WakeLocked(ThreadState* t) {
    t->waiting = false;
    t->cv = nullptr;
    t->waker = nullptr;
    Touch(*t, WallNanos());
    ++running;
  }

  // Every thread waits: move on to the earliest deadline and wake the waiters
  // due by then. Model threads go first: host threads due too wake when those
  // wait again, as they would be held anyway (HostHeldLocked).
  void JumpLocked() {
    TimePoint earliest = kNever;
    for (ThreadState* t : threads)
      if (t->waiting) earliest = std::min(earliest, t->deadline);
    if (earliest == kNever) return;  // only an outside event can end these waits
    time = std::max(time, earliest.time_since_epoch().count());
    const auto due = [this](const ThreadState* t) { return t->waiting && t->deadline <= NowLocked(); };
    const bool modelDue = std::any_of(threads.begin(), threads.end(),
                                      [&](const ThreadState* t) { return t->role == Role::Model && due(t); });
    for (ThreadState* t : threads) {
      if (!due(t) || (modelDue && t->role != Role::Model)) continue;
      std::condition_variable* cv = t->cv;
      Waker* waker = t->waker;
      WakeLocked(t);
      if (cv) cv->notify_all();
      if (waker) waker->Wake();
    }
  }

  // On the fast clock a host thread whose deadline has come waits on while a
  // model thread runs, or its timed wait has run out and not yet ended: the
  // board has done the work due by a moment when the host looks at it (a
  // counter's 500th tick at 500 ms), however late the PC gives the model
  // thread the CPU. Real time keeps its slack and lead instead, so that the
  // board runs at the wall clock's pace. At most kMaxHold, as in
  // AdvanceLocked: a model thread kept off that long is stuck.
  bool HostHeldLocked(const ThreadState& self) const {
    if (self.role != Role::Host || mode != Mode::Fast) return false;
    const int64_t wall = WallNanos();
    return std::any_of(threads.begin(), threads.end(), [&](const ThreadState* t) {
      if (t->role != Role::Model) return false;
      if (!t->waiting) return wall - t->touched < kMaxHold;
      return t->deadline <= NowLocked() && wall - t->dueSince < kMaxHold;
    });
  }

  // A thread in a loop's wait that runs clock code is running again.
  void EndLoopWaitLocked(ThreadState* self) {
    if (self->waiting && self->waker) WakeLocked(self);
  }

  Clock::duration EnterWaitLocked(ThreadState* self, std::condition_variable* cv, Waker* waker, TimePoint deadline) {
    EndLoopWaitLocked(self);
    TouchLocked(self);
    const TimePoint now = NowLocked();
    if (now >= deadline && !HostHeldLocked(*self)) return Clock::duration::zero();
    // A loop about to block may not have seen what was posted to it yet: it
    // stays running until its next pass has handled that.
    // Its loop is woken too, so that it does not block while the clock counts
    // it as running (the post may have been handled already).
    if (waker && std::exchange(self->kicked, false)) {
      waker->Wake();
      return Clock::duration::zero();
    }
    self->waiting = true;
    self->cv = cv;
    self->waker = waker;
    self->deadline = deadline;
    --running;
    if (mode == Mode::Fast && running == 0) JumpLocked();
    if (!self->waiting) return Clock::duration::zero();  // the jump reached this deadline
    if (deadline == kNever) return Clock::duration::max();
    // Machine time runs no faster than the wall clock, so this never oversleeps.
    // A held host thread's deadline has passed: it waits a slice at a time.
    const Clock::duration left = deadline > now ? deadline - now : kFastSlice;
    return mode == Mode::Fast ? std::min<Clock::duration>(left, kFastSlice) : left;
  }
};

Machine& TheMachine() {
  static Machine* machine = new Machine;  // outlives every thread's last wait
  return *machine;
}

thread_local ThreadState* tSelf = nullptr;

// Threads not started by StartThread join the machine on first use.
struct AutoMember {
  ThreadState* state = nullptr;
  ~AutoMember() {
    if (state) detail::Release(state);
  }
};
thread_local AutoMember tAuto;

ThreadState* SelfLocked(Machine& m) {
  if (tSelf) return tSelf;
  auto* state = new ThreadState;
  m.threads.push_back(state);
  ++m.running;
  tAuto.state = tSelf = state;
  return state;
}

}  // namespace

namespace detail {

ThreadState* Reserve(Role role) {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  auto* state = new ThreadState;
  state->role = role;
  state->lead = kSlack;
  m.AdvanceLocked(WallNanos());
  state->touched = WallNanos();
  m.threads.push_back(state);
  ++m.running;
  return state;
}

void Bind(ThreadState* state) {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  m.AdvanceLocked(WallNanos());
  Touch(*state, WallNanos());
  tSelf = state;
}

void Release(ThreadState* state) {
  Machine& m = TheMachine();
  {
    std::lock_guard lock(m.mutex);
    m.AdvanceLocked(WallNanos());
    std::erase(m.threads, state);
    if (!state->waiting) --m.running;
    // The last runner leaving can leave the others due.
    if (m.mode == Mode::Fast && m.running == 0) m.JumpLocked();
  }
  if (tSelf == state) tSelf = nullptr;
  if (tAuto.state == state) tAuto.state = nullptr;
  delete state;
}

Clock::duration EnterWait(std::condition_variable& cv, TimePoint deadline) {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  return m.EnterWaitLocked(SelfLocked(m), &cv, nullptr, deadline);
}

Clock::duration EnterWait(Waker& waker, TimePoint deadline) {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  return m.EnterWaitLocked(SelfLocked(m), nullptr, &waker, deadline);
}

// The clock is brought up to date before the thread counts as running: the
// time it took the thread to get the CPU back after its wait ran out is held
// as it would be had another thread looked at the clock meanwhile.
void LeaveWait() {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  ThreadState* self = SelfLocked(m);
  m.TouchLocked(self);
  if (self->waiting) m.WakeLocked(self);
}

}  // namespace detail

Clock::time_point Clock::now() {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  ThreadState* self = SelfLocked(m);
  m.EndLoopWaitLocked(self);
  m.TouchLocked(self);
  return m.NowLocked();
}

ThreadId CurrentThread() {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  return SelfLocked(m);
}

void MarkRunning(ThreadId thread) {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  m.AdvanceLocked(WallNanos());
  // Looked up rather than trusted: the thread may have ended since. Only a
  // loop's wait ends: a condition variable's ends by its own notify. The loop
  // is woken as well, so that the thread runs a pass while it counts as
  // running, whether or not the post has woken it already. A thread not in a
  // loop's wait is kicked, so that its loop's next wait is skipped.
  for (ThreadState* t : m.threads) {
    if (t != thread) continue;
    if (t->waiting && t->waker) {
      Waker* waker = t->waker;
      m.WakeLocked(t);
      waker->Wake();
    } else {
      t->kicked = true;
    }
  }
}

TimePoint After(Clock::duration timeout) {
  const TimePoint now = Clock::now();
  return timeout >= kNever - now ? kNever : now + timeout;
}

bool ParseMode(const char* text, Mode* out) {
  if (std::strcmp(text, "real") == 0) {
    *out = Mode::Real;
    return true;
  }
  if (std::strcmp(text, "fast") == 0) {
    *out = Mode::Fast;
    return true;
  }
  return false;
}

void SetMode(Mode mode) {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  m.AdvanceLocked(WallNanos());
  m.mode = m.pinned ? Mode::Real : mode;
}

Mode GetMode() { return TheMachine().mode; }

void PinRealTime() {
  Machine& m = TheMachine();
  std::lock_guard lock(m.mutex);
  m.pinned = true;
  m.mode = Mode::Real;
}

void NotifyAll(std::condition_variable& cv) {
  Machine& m = TheMachine();
  {
    std::lock_guard lock(m.mutex);
    m.AdvanceLocked(WallNanos());
    for (ThreadState* t : m.threads)
      if (t->waiting && t->cv == &cv) m.WakeLocked(t);
  }
  cv.notify_all();
}

void SleepFor(Clock::duration duration) {
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  WaitFor(cv, lock, duration, [] { return false; });
}

uint32_t TickCount() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

}  // namespace machine
