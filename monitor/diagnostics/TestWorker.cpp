/*
 * Runs one test body on a host thread that the page can poll or wait for with a limit. done_,
 * guarded by mutex_, is set by the thread after body returns and is signalled through ended_.
 */
#include "monitor/diagnostics/TestWorker.h"

#include <system_error>

#include "platform/clock/MachineClock.h"

namespace monitor {

// The body uses the page's context: the thread is joined, never left behind.
TestWorker::~TestWorker() {
  if (thread_.joinable()) thread_.join();
}

bool TestWorker::Start(std::function<void()> body) {
  // This blocks until an unfinished previous run ends, so callers wait for it first.
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard lock(mutex_);
    done_ = false;
  }
  try {
    thread_ = machine::StartThread(machine::Role::Host, [this, body = std::move(body)] {
      body();
      std::lock_guard lock(mutex_);
      done_ = true;
      machine::NotifyAll(ended_);
    });
  } catch (const std::system_error&) {
    std::lock_guard lock(mutex_);
    // Setting done_ here lets Running report false when thread creation fails.
    done_ = true;
    return false;
  }
  return true;
}

bool TestWorker::Running() const {
  std::lock_guard lock(mutex_);
  return !done_;
}

bool TestWorker::WaitFor(int timeoutMs) {
  {
    std::unique_lock lock(mutex_);
    if (!machine::WaitFor(ended_, lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; })) return false;
  }
  if (thread_.joinable()) thread_.join();
  return true;
}

}  // namespace monitor
