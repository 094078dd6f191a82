#pragma once
// The one clock of the simulated machine. Every time the host software reads
// or waits on (tick counts, sleeps, timed waits, window timers, polls) and
// every time the board model keeps (sample clocks, settle times, program
// models' waits) is read from here, so that the host never sees the board
// late because the PC was busy.
//
// Real mode follows the wall clock. It lags it only while a model thread has
// due work not yet done: a model thread that runs (it is not in a clocked
// wait) holds the clock at its last touch of the clock plus a short slack.
// Model threads touch the clock every few microseconds of board time, so a
// starved one (a busy PC) holds the clock, and so does one in the middle of
// work the board would have done at once. A thread woken from a clocked
// wait counts as running from the moment it was woken, so an interrupt the DSP
// has not taken yet holds the clock too. A hold lasts at most a second: a
// model thread kept off that long is stuck, not slow, and the host must still
// see its time-outs.
//
// Why hold the clock back rather than have the program models catch up when
// the host looks: the host reaches the board through plain memory accessors
// and waits, and a real board answers them without being asked to run first.
// Holding the clock keeps the model's threads the board's own and the host code
// as it is against a board; the host only ever waits longer, never differently.
//
// Fast mode does the same and, whenever every thread of the machine waits in
// a clocked wait (nothing runs, so nothing is due), moves the clock on to the
// earliest deadline of those waits: prescribed pauses cost no wall time.
// Threads join the machine on their first use of the clock and leave it when
// they end; a thread of the machine blocked in a wait that is not clocked
// counts as running, so the clock never jumps past its work. A window's
// thread waits through a Waker while its event loop blocks
// (platform/ui/EventLoopClock.h).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace machine {

struct Clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;
  static time_point now();
};

using TimePoint = Clock::time_point;
inline constexpr TimePoint kNever = TimePoint::max();

enum class Mode { Real, Fast };

// Parses "real" or "fast".
bool ParseMode(const char* text, Mode* out);
void SetMode(Mode mode);
Mode GetMode();
// Keeps real time for the rest of the process whatever is set later (a
// program with a window shows the board at its own pace).
void PinRealTime();

// What a thread of the machine is: the host's, or the board model's, whose
// running time is due work that holds the clock.
enum class Role { Host, Model };

namespace detail {
struct ThreadState;
ThreadState* Reserve(Role role);
void Bind(ThreadState* state);
void Release(ThreadState* state);
}  // namespace detail

// Starts a thread of the machine. It counts from this call on, so a waiter
// cannot see the machine idle before the new thread has even begun.
template <typename Body>
std::thread StartThread(Role role, Body body) {
  detail::ThreadState* state = detail::Reserve(role);
  try {
    return std::thread([state, body = std::move(body)]() mutable {
      detail::Bind(state);
      struct Leave {
        detail::ThreadState* s;
        ~Leave() { detail::Release(s); }
      } leave{state};
      body();
    });
  } catch (...) {
    detail::Release(state);
    throw;
  }
}

// Wakes every thread in a clocked wait on cv; they count as running from now.
// Wakers of clocked waits call this instead of cv.notify_*.
void NotifyAll(std::condition_variable& cv);

// What a clocked wait blocks in when it is not a condition variable (a window
// thread's event loop). Wake ends the block from another thread, under the
// clock's lock, so it must not call back into the clock.
class Waker {
 public:
  virtual void Wake() = 0;

 protected:
  ~Waker() = default;
};

// A thread of the machine, named so others can wake it (a window's thread
// when a message is posted to it). Valid while the thread lives.
using ThreadId = const void*;
ThreadId CurrentThread();
// A thread in a loop's wait counts as running from now: what was posted to
// it is work not yet done, so the fast clock must not jump past it.
void MarkRunning(ThreadId thread);

namespace detail {
// Enters a clocked wait: the wall time to block for, zero when the deadline
// has come (the caller then does not block), or duration::max() for no limit.
Clock::duration EnterWait(std::condition_variable& cv, TimePoint deadline);
// The same for a block in waker's loop. The wait also ends when the thread
// next runs clock code: a loop may run work before it says it woke.
Clock::duration EnterWait(Waker& waker, TimePoint deadline);
void LeaveWait();
}  // namespace detail

// Waits on cv until pred() holds or the clock reaches deadline; returns
// pred(). The caller holds lock, which guards what pred reads.
template <typename Pred>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline, Pred pred) {
  for (;;) {
    if (pred()) return true;
    const Clock::duration slice = detail::EnterWait(cv, deadline);
    if (slice == Clock::duration::zero()) return pred();
    if (slice == Clock::duration::max()) {
      cv.wait(lock);
    } else {
      cv.wait_for(lock, slice);
    }
    detail::LeaveWait();
  }
}

// The deadline `timeout` from now; kNever for a timeout too long to add.
TimePoint After(Clock::duration timeout);

template <typename Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Clock::duration timeout, Pred pred) {
  return WaitUntil(cv, lock, After(timeout), pred);
}

// Sleeps until the clock has moved on by `duration`.
void SleepFor(Clock::duration duration);

// Milliseconds since the clock started, as a 32-bit tick count (wraps).
uint32_t TickCount();

}  // namespace machine
