#pragma once
// Kernel locks. A spin lock raises the holder to dispatch level, so a passive-
// only service called under it is caught. The passive lock (a fast mutex that
// keeps the level) is for work that must create or remove views while holding it.

#include <atomic>
#include <mutex>

#include "platform/kernel/Irql.h"

namespace kernel {

class SpinLock {
 public:
  // Returns the previous level for Release.
  Irql Acquire();
  void Release(Irql previous);

 private:
  std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

class PassiveLock {
 public:
  void Acquire();
  void Release();

 private:
  std::mutex mutex_;
};

// Scoped holders.
class SpinLockGuard {
 public:
  explicit SpinLockGuard(SpinLock& lock) : lock_(lock), previous_(lock.Acquire()) {}
  ~SpinLockGuard() { lock_.Release(previous_); }
  SpinLockGuard(const SpinLockGuard&) = delete;
  SpinLockGuard& operator=(const SpinLockGuard&) = delete;

 private:
  SpinLock& lock_;
  Irql previous_;
};

class PassiveLockGuard {
 public:
  explicit PassiveLockGuard(PassiveLock& lock) : lock_(lock) { lock_.Acquire(); }
  ~PassiveLockGuard() { lock_.Release(); }
  PassiveLockGuard(const PassiveLockGuard&) = delete;
  PassiveLockGuard& operator=(const PassiveLockGuard&) = delete;

 private:
  PassiveLock& lock_;
};

}  // namespace kernel
