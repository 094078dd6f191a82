/*
 * Exercises the operating-system layer's waitable objects: events with set, reset and pulse, waits
 * on one or several handles, threads with exit codes, a recursive critical section, interlocked
 * arithmetic and the tick count. Waiter runs a blocking wait on its own thread and keeps the
 * result. WaitUntilBlocked reaches the kernel event behind a handle and spins until enough threads
 * are queued on it, so a pulse is issued only once its waiters really wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/Objects.h"
#include "platform/os/Errors.h"
#include "platform/os/Sync.h"

namespace {

using namespace std::chrono_literals;

// Starts a thread that waits on `event` and reports how the wait ended.
struct Waiter {
  // The lambda writes result, which is declared before thread and so is constructed before the
  // thread can start.
  explicit Waiter(os::Handle event, uint32_t timeoutMs)
      : thread([this, event, timeoutMs] { result = os::WaitForSingleObject(event, timeoutMs); }) {}
  // Joining on destruction means that a failed assertion leaving the scope early still waits for
  // the thread, instead of destroying a joinable std::thread, which would terminate the process.
  ~Waiter() { Join(); }
  // How the wait ended.
  uint32_t Join() {
    if (thread.joinable()) thread.join();
    return result;
  }
  std::atomic<uint32_t> result{0xDEAD};
  std::thread thread;
};

// Returns once `count` threads are blocked on the event.
void WaitUntilBlocked(os::Handle event, size_t count) {
  // Goes through the current process's handle table to the kernel event; the shared_ptr keeps the
  // object alive while polling. A failed ASSERT here returns only from this helper.
  std::shared_ptr<kernel::Event> object;
  ASSERT_EQ(kernel::ReferenceObjectByHandle(kernel::CurrentProcess(), event, &object), kernel::kStatusSuccess);
  while (object->WaiterCount() < count) std::this_thread::yield();
}

TEST(Events, PulseReleasesTheWaiterPresentAndRemembersNothing) {
  for (bool manual : {false, true}) {
    const os::Handle event = os::CreateEvent(manual, false);
    {
      Waiter present(event, os::kInfinite);
      // Without this, the pulse could come before the waiter blocks and would not be remembered,
      // so a waiter with an infinite time-out would never return.
      WaitUntilBlocked(event, 1);
      ASSERT_TRUE(os::PulseEvent(event));
      EXPECT_EQ(present.Join(), os::kWaitObject0);
    }
    // Nobody waits at this pulse: a later waiter must not see it.
    ASSERT_TRUE(os::PulseEvent(event));
    // A 30 ms time-out shows that the earlier pulse left the event unsignalled, for both reset
    // kinds.
    EXPECT_EQ(os::WaitForSingleObject(event, 30), os::kWaitTimeout) << "manual=" << manual;
    os::CloseHandle(event);
  }
}

TEST(Events, AutoResetPulseReleasesOneManualPulseReleasesAll) {
  struct Case {
    bool manual;
    int released;
  };
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    const os::Handle event = os::CreateEvent(c.manual, false);
    int released = 0;
    {
      Waiter a(event, 1000), b(event, 1000);
      WaitUntilBlocked(event, 2);
      os::PulseEvent(event);
      // A waiter that is not released times out after its 1000 ms and counts 0, so auto-reset
      // gives 1 + 0 and manual reset gives 1 + 1.
      released = (a.Join() == os::kWaitObject0) + (b.Join() == os::kWaitObject0);
    }
    EXPECT_EQ(released, c.released) << "manual=" << c.manual;
    os::CloseHandle(event);
  }
}

TEST(Events, SetAndResetKeepStateAutoResetConsumesOnce) {
  const os::Handle manual = os::CreateEvent(true, false);
  // The first argument chooses manual reset and the second the initial state, so this event starts
  // signalled and manual starts clear.
  const os::Handle automatic = os::CreateEvent(false, true);
  os::SetEvent(manual);
  EXPECT_EQ(os::WaitForSingleObject(manual, 0), os::kWaitObject0);
  EXPECT_EQ(os::WaitForSingleObject(manual, 0), os::kWaitObject0) << "manual reset stays signalled";
  os::ResetEvent(manual);
  EXPECT_EQ(os::WaitForSingleObject(manual, 0), os::kWaitTimeout);
  EXPECT_EQ(os::WaitForSingleObject(automatic, 0), os::kWaitObject0) << "initially signalled";
  EXPECT_EQ(os::WaitForSingleObject(automatic, 0), os::kWaitTimeout) << "consumed by the first wait";
}

TEST(Waits, SeveralObjectsFirstSignalledWinsAndTimeoutAndBadHandle) {
  const os::Handle first = os::CreateEvent(false, false);
  const os::Handle second = os::CreateEvent(false, false);
  EXPECT_EQ(os::WaitForMultipleObjects({first, second}, 20), os::kWaitTimeout);
  os::SetEvent(second);
  // The result is kWaitObject0 plus the index of the signalled handle in the list; being
  // auto-reset, second is consumed by this wait.
  EXPECT_EQ(os::WaitForMultipleObjects({first, second}, 0), os::kWaitObject0 + 1);
  os::SetEvent(first);
  os::SetEvent(second);
  EXPECT_EQ(os::WaitForMultipleObjects({first, second}, 0), os::kWaitObject0) << "the first in the list wins";
  // The previous wait consumed only first, at the lowest index, so second is still set and answers
  // at index 0 of this list.
  EXPECT_EQ(os::WaitForMultipleObjects({second, first}, 0), os::kWaitObject0) << "second was still signalled";
  // A handle that names no object fails the whole wait and sets the last error.
  EXPECT_EQ(os::WaitForMultipleObjects({first, 0x7777}, 0), os::kWaitFailed);
  EXPECT_EQ(os::GetLastError(), os::kErrorInvalidHandle);
  // A waiter blocked on two objects is released by the one that is set.
  std::thread setter([&] {
    std::this_thread::sleep_for(20ms);
    os::SetEvent(second);
  });
  // Blocks with no time-out until the setter sets second 20 ms later; first stays unset, so the
  // index is 1.
  EXPECT_EQ(os::WaitForMultipleObjects({first, second}, os::kInfinite), os::kWaitObject0 + 1);
  setter.join();
}

TEST(Threads, JoinWithTimeOutAndExitCode) {
  static std::atomic<bool> release{false};
  static uint32_t exitValue = 42;
  // The routine is a plain function pointer with no captures, so it reaches the flag and the exit
  // value through statics, which stay alive as long as the thread. It spins until release and
  // returns the value behind its argument, which becomes the exit code.
  const os::Handle thread = os::CreateThread(
      [](void* arg) -> uint32_t {
        while (!release) os::Sleep(1);
        return *static_cast<uint32_t*>(arg);
      },
      &exitValue, 1000);
  ASSERT_NE(thread, os::kInvalidHandle);
  uint32_t code = 0;
  // While the thread runs, GetExitCodeThread returns false.
  EXPECT_FALSE(os::GetExitCodeThread(thread, &code)) << "still running";
  EXPECT_EQ(os::WaitForSingleObject(thread, 30), os::kWaitTimeout);
  release = true;
  EXPECT_EQ(os::WaitForSingleObject(thread, 5000), os::kWaitObject0);
  ASSERT_TRUE(os::GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(os::CloseHandle(thread));
  // Closing the same handle a second time returns false.
  EXPECT_FALSE(os::CloseHandle(thread)) << "a closed handle is gone";
}

TEST(Locks, CriticalSectionIsRecursiveAndExcludesOthers) {
  os::CriticalSection cs;
  cs.Enter();
  cs.Enter();
  bool otherGotIt = true;
  // TryEnter from another thread fails while this thread holds the section twice; both Leave calls
  // are needed before another thread may enter.
  std::thread([&] { otherGotIt = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIt);
  cs.Leave();
  cs.Leave();
  std::thread([&] {
    otherGotIt = cs.TryEnter();
    if (otherGotIt) cs.Leave();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

TEST(Interlocked, OperationsReturnTheDocumentedValuesUnderContention) {
  int32_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) os::InterlockedIncrement(&counter);
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads times 10000 increments reach 40000 only if no increment is lost.
  EXPECT_EQ(counter, 40000);
  EXPECT_EQ(os::InterlockedDecrement(&counter), 39999);
  // Decrement returns the new value, while Exchange, ExchangeAdd and CompareExchange return the
  // old one: 39999, then 5, then 8. CompareExchange stores 100 only when its comparand 8 matches.
  EXPECT_EQ(os::InterlockedExchange(&counter, 5), 39999);
  EXPECT_EQ(os::InterlockedExchangeAdd(&counter, 3), 5);
  EXPECT_EQ(os::InterlockedCompareExchange(&counter, 100, 7), 8) << "no exchange: comparand differs";
  EXPECT_EQ(os::InterlockedCompareExchange(&counter, 100, 8), 8);
  EXPECT_EQ(counter, 100);
}

TEST(Time, TickCountAdvancesWithSleep) {
  const uint32_t start = os::GetTickCount();
  os::Sleep(30);
  // Unsigned subtraction keeps the difference right even if the 32-bit tick count wraps between
  // the two reads.
  EXPECT_GE(os::GetTickCount() - start, 30u);
}

}  // namespace
