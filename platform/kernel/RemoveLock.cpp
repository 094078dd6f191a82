/*
 * Counts holders under a mutex. Acquire fails with delete-pending once BeginRemove has set
 * removing_, and Release wakes WaitUntilReleased when the count reaches zero, so BeginRemove
 * should come before the wait to keep new holders out.
 */
#include "platform/kernel/RemoveLock.h"

#include "platform/kernel/Irql.h"

namespace kernel {

NTSTATUS RemoveLock::Acquire() {
  std::lock_guard guard(lock_);
  if (removing_) return kStatusDeletePending;
  ++holders_;
  return kStatusSuccess;
}

void RemoveLock::Release() {
  std::lock_guard guard(lock_);
  if (--holders_ == 0) idle_.notify_all();
}

void RemoveLock::BeginRemove() {
  std::lock_guard guard(lock_);
  removing_ = true;
}

void RemoveLock::WaitUntilReleased() {
  RequirePassive("RemoveLock::WaitUntilReleased");
  std::unique_lock guard(lock_);
  idle_.wait(guard, [&] { return holders_ == 0; });
}

}  // namespace kernel
