#include "platform/kernel/Locks.h"

#include <thread>

namespace kernel {

Irql SpinLock::Acquire() {
  const Irql previous = RaiseIrql(Irql::Dispatch > CurrentIrql() ? Irql::Dispatch : CurrentIrql());
  while (held_.test_and_set(std::memory_order_acquire)) {
    // Holders here are preemptible threads, not processors at dispatch level:
    // yield instead of burning the other core.
    std::this_thread::yield();
  }
  return previous;
}

void SpinLock::Release(Irql previous) {
  held_.clear(std::memory_order_release);
  LowerIrql(previous);
}

void PassiveLock::Acquire() {
  RequirePassive("PassiveLock::Acquire");
  mutex_.lock();
}

void PassiveLock::Release() { mutex_.unlock(); }

}  // namespace kernel
