// A window thread's event loop on the machine clock: under the fast clock a
// window's timers and a caller's pause cost no wall time (were they not
// skipped, these tests would not end), yet the clock never jumps past a
// message posted to the window and not yet handled.
#include "platform/ui/EventLoopClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/Dialog.h"
#include "QtApp.h"
#include "tests/support/ClockMode.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ClockMode;

constexpr uint32_t kAnswer = 0x2712;

class Window : public ui::Dialog {
 public:
  Window() : ui::Dialog(os::ExecutableModule(), 500) {}
  using ui::Dialog::SetTimer;
  std::vector<machine::TimePoint> ticks;
  // Raised by a posted message, for a thread that waits on the machine clock.
  std::mutex mutex;
  std::condition_variable answered;
  bool answer = false;

 protected:
  void OnTimer(uint32_t) override { ticks.push_back(machine::Clock::now()); }
  void OnMessage(uint32_t message, ui::WParam, ui::LParam) override {
    if (message != kAnswer) return;
    std::lock_guard lock(mutex);
    answer = true;
    machine::NotifyAll(answered);
  }
};

class EventLoopClockTest : public WithQtApp, public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.Create(nullptr)); }
  Window window;
};

// Ten-minute ticks come on the machine clock, each a whole period after the
// one before, and as many as the machine time allows.
TEST_F(EventLoopClockTest, FastWindowTimersTickOnTheMachineClock) {
  ClockMode fast(machine::Mode::Fast);
  window.SetTimer(1, 600'000);
  const auto start = machine::Clock::now();
  ASSERT_TRUE(ui::RunEventsUntil([this] { return window.ticks.size() >= 3; }, 2h));
  EXPECT_GE(window.ticks.front() - start, 10min - 1ms);
  for (size_t i = 1; i < window.ticks.size(); ++i) EXPECT_GE(window.ticks[i] - window.ticks[i - 1], 10min - 1ms) << i;
}

// A caller's pause ends at its machine time, whether it passes or is skipped.
TEST_F(EventLoopClockTest, APauseLastsItsMachineTimeInBothModes) {
  struct Case {
    machine::Mode mode;
    machine::Clock::duration pause;
  } const cases[] = {{machine::Mode::Real, 50ms}, {machine::Mode::Fast, 1h}};
  for (const Case& c : cases) {
    ClockMode scoped(c.mode);
    const auto start = machine::Clock::now();
    ui::RunEventsFor(c.pause);
    EXPECT_GE(machine::Clock::now() - start, c.pause);
    EXPECT_FALSE(ui::RunEventsUntil([] { return false; }, 1ms));
  }
}

// A thread of the machine posts to the window and waits an hour for its
// answer: the window handles the message first, as a window would at once.
TEST_F(EventLoopClockTest, FastTimeNeverJumpsPastAPostedMessage) {
  ClockMode fast(machine::Mode::Fast);
  for (int round = 0; round < 20; ++round) {
    window.answer = false;
    bool answered = false;
    machine::Clock::duration waited{};
    std::thread asker = machine::StartThread(machine::Role::Host, [&] {
      const auto start = machine::Clock::now();
      ASSERT_TRUE(ui::PostMessage(window.Handle(), kAnswer, 0, 0));
      std::unique_lock lock(window.mutex);
      answered = machine::WaitFor(window.answered, lock, 1h, [&] { return window.answer; });
      waited = machine::Clock::now() - start;
    });
    ui::RunEventsUntil([&] { return window.answer; }, 2h);
    asker.join();
    EXPECT_TRUE(answered) << round;
    EXPECT_LT(waited, 1h) << round;
  }
}

}  // namespace
