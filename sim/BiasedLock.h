#pragma once
// A lock for state that one host thread changes millions of times in a row
// (the pin path of an FPGA image: three register writes a bit), where even an
// uncontended atomic read-modify-write costs a fifth of the whole operation.
//
// The lock is biased towards one thread at a time. The owner enters with a
// plain store and a load: it marks itself inside, then checks that it still
// holds the bias. Every other thread takes the spin lock and, while a bias is
// held, revokes it: it withdraws the bias, makes every running thread of the
// process pass a full memory barrier (membarrier), and waits for the owner to
// leave. The barrier is what lets the owner go without one: after it, either
// the revoker sees the owner inside, or the owner sees the bias gone. A thread
// that then takes the spin lock kRebiasAfter times in a row becomes the new
// owner. Without expedited membarrier the lock stays a plain spin lock.

#include <atomic>
#include <memory>
#include <vector>

#include "sim/SpinLock.h"

namespace sim {

class BiasedLock {
 public:
  // Spin-lock entries in a row by one thread before the bias moves to it:
  // threads that alternate keep paying one revocation per this many entries.
  static constexpr unsigned kRebiasAfter = 256;

  BiasedLock() = default;
  BiasedLock(const BiasedLock&) = delete;
  BiasedLock& operator=(const BiasedLock&) = delete;

  void lock() {
    Owner* owner = bias_.load(std::memory_order_acquire);
    if (owner != nullptr && owner->thread == Self()) [[likely]] {
      owner->inside.store(true, std::memory_order_relaxed);
      // Only the compiler is kept from reordering here; the processor's part
      // is done by the revoker's membarrier.
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (bias_.load(std::memory_order_relaxed) == owner) [[likely]] {
        insideOwner_ = owner;
        return;
      }
      owner->inside.store(false, std::memory_order_release);
    }
    LockContended();
  }

  void unlock() {
    if (Owner* owner = insideOwner_) [[likely]] {
      insideOwner_ = nullptr;
      owner->inside.store(false, std::memory_order_release);
      return;
    }
    spin_.unlock();
  }

  // Inspection: does the calling thread hold the bias?
  bool BiasedToCaller() const;

 private:
  // The thread pointer: unique among live threads, and one instruction to read.
  static const void* Self() { return __builtin_thread_pointer(); }

  struct alignas(64) Owner {  // a line of its own: written on every entry
    explicit Owner(const void* t) : thread(t) {}
    const void* const thread;
    std::atomic<bool> inside{false};  // written only by its thread
  };

  void LockContended();
  void Revoke(Owner* owner);
  void ConsiderRebias();

  std::atomic<Owner*> bias_{nullptr};
  SpinLock spin_;
  // Guarded by the lock itself, whichever way it was taken.
  Owner* insideOwner_ = nullptr;  // set while the owner holds it through the bias
  const void* lastThread_ = nullptr;
  unsigned run_ = 0;
  // One record per thread ever biased, kept for the lock's life: a former
  // owner delayed in lock() may still write its flag after a revocation.
  std::vector<std::unique_ptr<Owner>> owners_;
};

}  // namespace sim
