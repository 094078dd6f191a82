#include "platform/clock/MachineClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/os/Sync.h"
#include "tests/support/ClockMode.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ClockMode;

// A flag one thread raises and another waits for on the machine clock.
struct Flag {
  std::mutex mutex;
  std::condition_variable cv;
  bool raised = false;
  void Raise() {
    std::lock_guard lock(mutex);
    raised = true;
    machine::NotifyAll(cv);
  }
  bool WaitFor(machine::Clock::duration timeout) {
    std::unique_lock lock(mutex);
    return machine::WaitFor(cv, lock, timeout, [this] { return raised; });
  }
};

TEST(MachineClock, ParsesTheTwoModesAndNothingElse) {
  struct Case {
    const char* text;
    bool accepted;
    machine::Mode mode;
  } const cases[] = {
      {"real", true, machine::Mode::Real}, {"fast", true, machine::Mode::Fast}, {"Fast", false, {}},
      {"", false, {}},                     {"fast ", false, {}},               {"realtime", false, {}},
  };
  for (const Case& c : cases) {
    machine::Mode mode = machine::Mode::Real;
    EXPECT_EQ(machine::ParseMode(c.text, &mode), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(mode, c.mode) << c.text;
    }
  }
}

// In a child process: the pin lasts for the rest of the process. The child
// ends without exit handlers: a machine booted by an earlier test would join
// threads that fork did not copy.
TEST(MachineClockDeathTest, PinnedRealTimeIgnoresALaterFastRequest) {
  EXPECT_EXIT(
      {
        machine::PinRealTime();
        machine::SetMode(machine::Mode::Fast);
        std::_Exit(machine::GetMode() == machine::Mode::Real ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Every wait of the host comes back after its time on the machine clock, in
// both modes; the tick count follows the same clock.
TEST(MachineClock, SleepsAndTickCountsRunOnTheMachineClock) {
  for (machine::Mode mode : {machine::Mode::Real, machine::Mode::Fast}) {
    ClockMode scoped(mode);
    const auto start = machine::Clock::now();
    const uint32_t ticks = os::GetTickCount();
    os::Sleep(30);
    EXPECT_GE(machine::Clock::now() - start, 30ms);
    EXPECT_GE(os::GetTickCount() - ticks, 30u);
  }
}

// An event that nobody sets still times out, in both modes, and the time-out
// is the machine's.
TEST(MachineClock, AWaitOnAnEventNobodySetsTimesOutInBothModes) {
  struct Case {
    machine::Mode mode;
    uint32_t timeoutMs;
  } const cases[] = {{machine::Mode::Real, 150}, {machine::Mode::Fast, 3'600'000}};
  for (const Case& c : cases) {
    ClockMode scoped(c.mode);
    const os::Handle event = os::CreateEvent(true, false);
    const auto start = machine::Clock::now();
    EXPECT_EQ(os::WaitForSingleObject(event, c.timeoutMs), os::kWaitTimeout);
    EXPECT_GE(machine::Clock::now() - start, std::chrono::milliseconds(c.timeoutMs));
    os::CloseHandle(event);
  }
}

// Fast time: with every thread of the machine waiting, an hour's pause costs
// no wall time (were it not skipped, the test would not end).
TEST(MachineClock, FastTimeSkipsAPauseWhenEveryThreadWaits) {
  ClockMode scoped(machine::Mode::Fast);
  Flag flag;
  std::thread helper = machine::StartThread(machine::Role::Model, [&] { flag.WaitFor(2h); });
  const auto start = machine::Clock::now();
  machine::SleepFor(1h);
  EXPECT_GE(machine::Clock::now() - start, 1h);
  flag.Raise();
  helper.join();
}

// Fast time never jumps past a thread of the machine that runs: a thread held
// outside any clocked wait delivers its flag before a long time-out.
TEST(MachineClock, FastTimeWaitsForAThreadThatRuns) {
  ClockMode scoped(machine::Mode::Fast);
  std::binary_semaphore gate(0);
  Flag flag;
  std::thread worker = machine::StartThread(machine::Role::Host, [&] {
    gate.acquire();  // not a clocked wait: the thread counts as running
    flag.Raise();
  });
  // Not of the machine: it only lets the worker go after a moment of wall time.
  std::thread release([&] {
    std::this_thread::sleep_for(50ms);
    gate.release();
  });
  const auto start = machine::Clock::now();
  EXPECT_TRUE(flag.WaitFor(1h));
  EXPECT_LT(machine::Clock::now() - start, 1h);
  release.join();
  worker.join();
}

void SleepUntil(machine::TimePoint deadline) {
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  machine::WaitUntil(cv, lock, deadline, [] { return false; });
}

// On the fast clock the host sees at its deadline the work the model had due
// by then, though the model thread gets the CPU a moment late (less than any
// slack of the real clock): a counter's tick at 500 ms is counted when the
// host looks at 500 ms, whichever thread the PC runs first.
TEST(MachineClock, FastTimeShowsTheHostTheWorkDueAtItsDeadline) {
  ClockMode scoped(machine::Mode::Fast);
  for (int round = 0; round < 10; ++round) {
    const auto due = machine::After(10ms);
    std::atomic<bool> done{false};
    std::thread model = machine::StartThread(machine::Role::Model, [&] {
      SleepUntil(due);
      std::this_thread::sleep_for(1ms);  // the CPU comes late, in wall time
      done = true;
      SleepUntil(due + 1ms);
    });
    SleepUntil(due);
    EXPECT_TRUE(done) << "round " << round;
    model.join();
  }
}

// A model thread that has work but no CPU holds the clock: a host sleep that
// began before it stalled ends only after it has run again. The test keeps
// the model thread off with a lock it holds for a while of wall time: in the
// middle of its work, or as its timed wait runs out (the thread cannot take
// its lock back to return).
TEST(MachineClock, AStalledModelThreadHoldsTheHostsWaits) {
  enum class Stall { Working, TimedOut };
  for (Stall stall : {Stall::Working, Stall::TimedOut}) {
    for (machine::Mode mode : {machine::Mode::Real, machine::Mode::Fast}) {
      ClockMode scoped(mode);
      std::mutex cpu;
      std::condition_variable never;
      std::atomic<bool> waiting{false}, modelRan{false};
      std::unique_lock holding(cpu, std::defer_lock);
      if (stall == Stall::Working) holding.lock();
      std::thread model = machine::StartThread(machine::Role::Model, [&] {
        std::unique_lock lock(cpu);
        if (stall == Stall::TimedOut) {
          waiting = true;
          machine::WaitFor(never, lock, 5ms, [] { return false; });
        }
        modelRan = true;
      });
      if (stall == Stall::TimedOut) {
        while (!waiting) std::this_thread::yield();
        holding.lock();  // only once the model thread waits: the wait gave the lock up
      }
      std::atomic<bool> modelRanFirst{false};
      std::thread host = machine::StartThread(machine::Role::Host, [&] {
        machine::SleepFor(20ms);
        modelRanFirst = modelRan.load();
      });
      std::this_thread::sleep_for(150ms);  // the stall, in wall time
      holding.unlock();
      host.join();
      model.join();
      EXPECT_TRUE(modelRanFirst) << (stall == Stall::Working ? "working, " : "timed out, ")
                                 << (mode == machine::Mode::Fast ? "fast" : "real");
    }
  }
}

// The clock lags the wall clock by the stall and no more: it does not jump
// ahead to make the stall up afterwards.
TEST(MachineClock, AStallBecomesLagNotAJump) {
  std::mutex cpu;
  std::unique_lock holding(cpu);
  std::thread model = machine::StartThread(machine::Role::Model, [&] { std::lock_guard lock(cpu); });
  const auto machineStart = machine::Clock::now();
  const auto wallStart = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(100ms);
  holding.unlock();
  model.join();
  const auto machineSpan = machine::Clock::now() - machineStart;
  const auto wallSpan = std::chrono::steady_clock::now() - wallStart;
  EXPECT_LE(machineSpan, wallSpan - 90ms);
}

// Many short waits of a model thread that gets the CPU late each time (the
// ADC program polling its FIFO on a busy PC) do not add up: the clock runs
// past each run-out wait only on the lead the thread saved, so the board time
// they take stays near their own length. A slack per wait made 20 waits of
// 0.5 ms with 3 ms stalls take about 50 ms. Only rounds whose wait the host
// caught (it took the lock before the wait ended) are stalled and counted.
TEST(MachineClock, AStarvedModelsShortWaitsDoNotAddUp) {
  constexpr int kStalls = 20;
  std::mutex cpu;
  std::condition_variable never;
  std::atomic<int> entered{0}, left{0};
  std::atomic<bool> done{false};
  machine::Clock::duration stalledSpan{};  // written by the model thread, read after the join
  std::vector<int> stalled;                // rounds the host stalled, guarded by cpu
  std::thread model = machine::StartThread(machine::Role::Model, [&] {
    for (int r = 1; !done; ++r) {
      std::unique_lock lock(cpu);
      entered = r;
      const auto before = machine::Clock::now();
      machine::WaitFor(never, lock, 500us, [] { return false; });
      if (!stalled.empty() && stalled.back() == r) stalledSpan += machine::Clock::now() - before;
      left = r;
    }
  });
  int caught = 0;
  for (int r = 1; caught < kStalls && r < 2000; ++r) {
    while (entered < r) std::this_thread::yield();
    std::unique_lock holding(cpu);
    if (left >= r) continue;  // the wait ended before the host had the lock
    stalled.push_back(r);
    ++caught;
    // The host looks at the clock while the model thread cannot run.
    for (const auto until = std::chrono::steady_clock::now() + 3ms; std::chrono::steady_clock::now() < until;) {
      machine::Clock::now();
      std::this_thread::sleep_for(100us);
    }
  }
  done = true;
  model.join();
  ASSERT_EQ(caught, kStalls);
  EXPECT_LT(stalledSpan, 35ms) << std::chrono::duration<double, std::milli>(stalledSpan).count();
}

}  // namespace
