#include "sim/BiasedLock.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <thread>

namespace sim {
namespace {

long Membarrier(int command) { return syscall(SYS_membarrier, command, 0, 0); }

// Registers the process for expedited barriers once; false where the kernel
// has none, and then no lock is ever biased.
bool ExpeditedBarrierReady() {
  static const bool ready = [] {
    const long supported = Membarrier(MEMBARRIER_CMD_QUERY);
    return supported > 0 && (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) &&
           Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
  }();
  return ready;
}

}  // namespace

bool BiasedLock::BiasedToCaller() const {
  const Owner* owner = bias_.load(std::memory_order_acquire);
  return owner != nullptr && owner->thread == Self();
}

void BiasedLock::LockContended() {
  spin_.lock();
  if (Owner* owner = bias_.load(std::memory_order_relaxed)) Revoke(owner);
  ConsiderRebias();
}

void BiasedLock::Revoke(Owner* owner) {
  bias_.store(nullptr, std::memory_order_seq_cst);
  // Every running thread passes a full barrier: an owner that marked itself
  // inside before it is now seen inside, and one that checks after it sees
  // the bias gone.
  if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0) std::terminate();  // registered: cannot fail
  while (owner->inside.load(std::memory_order_acquire)) std::this_thread::yield();
}

// Called holding the spin lock, with no bias held.
void BiasedLock::ConsiderRebias() {
  const void* const self = Self();
  run_ = run_ > 0 && lastThread_ == self ? run_ + 1 : 1;
  lastThread_ = self;
  if (run_ < kRebiasAfter || !ExpeditedBarrierReady()) return;
  run_ = 0;
  Owner* record = nullptr;
  for (const auto& owner : owners_) {
    if (owner->thread == self) record = owner.get();
  }
  if (record == nullptr) record = owners_.emplace_back(std::make_unique<Owner>(self)).get();
  // Takes effect at the next lock(): this entry stays a spin-lock one.
  bias_.store(record, std::memory_order_release);
}

}  // namespace sim
