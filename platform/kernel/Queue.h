#pragma once
// A sequential request queue: one request at a time, in arrival order; the next
// starts when the current one completes. A request's handler runs on the
// thread that submitted it, at passive level, so work that must happen in the
// requester's context (views, handle look-ups) can happen there.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/kernel/Device.h"

namespace kernel {

class Queue {
 public:
  using Handler = void (*)(Request* request, void* context);
  Queue(Handler handler, void* context) : handler_(handler), context_(context) {}
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  // Waits for the request's turn and runs the handler; returns kStatusPending
  // (the handler or a later event completes the request).
  NTSTATUS Submit(Request* request);
  // Completes the waiting (not started) requests of a file object, or of
  // every file when `file` is null, with `status`.
  void CancelWaiting(const FileObject* file, NTSTATUS status = kStatusCancelled);
  // Called by CompleteRequest for the queue's current request.
  void Finished(Request* request);
  // True while a request is being served.
  bool Busy() const;
  // Requests waiting for their turn.
  size_t Waiting() const;

 private:
  Handler handler_;
  void* context_;
  mutable std::mutex lock_;
  std::condition_variable turn_;
  std::deque<Request*> waiting_;
  Request* current_ = nullptr;
};

}  // namespace kernel
