/*
 * Serves requests one at a time in arrival order. Submit appends to waiting_, blocks on turn_
 * until the request is at the front with nothing current, or until it is cancelled, then makes it
 * current and runs the handler on the submitter's thread. Finished clears current_ and wakes the
 * waiters. CancelWaiting takes queued requests out and completes them after unlocking.
 */
#include "platform/kernel/Queue.h"

#include <algorithm>
#include <vector>

namespace kernel {

NTSTATUS Queue::Submit(Request* request) {
  {
    std::unique_lock guard(lock_);
    waiting_.push_back(request);
    // The front-and-idle test keeps order: a later request woken by notify_all goes back to
    // waiting.
    turn_.wait(guard, [&] { return request->cancelled || (current_ == nullptr && waiting_.front() == request); });
    if (request->cancelled) return kStatusPending;  // completed by the canceller
    waiting_.pop_front();
    current_ = request;
    request->queue = this;
  }
  // Runs outside lock_, so that completing the request, which reaches Finished, can take the lock
  // without deadlock.
  handler_(request, context_);
  return kStatusPending;
}

void Queue::CancelWaiting(const FileObject* file, NTSTATUS status) {
  std::vector<Request*> cancelled;
  {
    std::lock_guard guard(lock_);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (file == nullptr || (*it)->file == file) {
        (*it)->cancelled = true;
        cancelled.push_back(*it);
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
    turn_.notify_all();
  }
  // Completed after the lock is released, for the same reason.
  for (Request* r : cancelled) CompleteRequest(r, status, 0);
}

void Queue::Finished(Request* request) {
  std::lock_guard guard(lock_);
  if (current_ == request) current_ = nullptr;
  turn_.notify_all();
}

size_t Queue::Waiting() const {
  std::lock_guard guard(lock_);
  return waiting_.size();
}

bool Queue::Busy() const {
  std::lock_guard guard(lock_);
  return current_ != nullptr;
}

}  // namespace kernel
