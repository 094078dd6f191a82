#pragma once
// The remove lock: dispatch routines hold it while they work with a device, so
// removal can wait until no request is inside the driver before the device's
// state goes away.

#include <condition_variable>
#include <mutex>

#include "platform/kernel/Status.h"

namespace kernel {

class RemoveLock {
 public:
  // kStatusDeletePending once removal has begun.
  NTSTATUS Acquire();
  void Release();
  // Refuses new acquisitions from now on.
  void BeginRemove();
  // Returns when every holder has released. Passive level.
  void WaitUntilReleased();

 private:
  std::mutex lock_;
  std::condition_variable idle_;
  int holders_ = 0;
  bool removing_ = false;
};

// Holds a remove lock for a scope when Acquire succeeded.
class RemoveLockGuard {
 public:
  explicit RemoveLockGuard(RemoveLock& lock) : lock_(lock), status_(lock.Acquire()) {}
  ~RemoveLockGuard() {
    if (NtSuccess(status_)) lock_.Release();
  }
  NTSTATUS Status() const { return status_; }
  RemoveLockGuard(const RemoveLockGuard&) = delete;
  RemoveLockGuard& operator=(const RemoveLockGuard&) = delete;

 private:
  RemoveLock& lock_;
  NTSTATUS status_;
};

}  // namespace kernel
