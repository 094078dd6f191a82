#pragma once
// The thread of one test run: started at once, waited for with a limit.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace monitor {

class TestWorker {
 public:
  TestWorker() = default;
  ~TestWorker();
  TestWorker(const TestWorker&) = delete;
  TestWorker& operator=(const TestWorker&) = delete;

  // Starts body on a new thread; the previous run must have been waited for.
  // False when no thread could be made (body does not run then).
  bool Start(std::function<void()> body);
  bool Running() const;
  // True once the thread has ended (joined then), false after timeoutMs.
  bool WaitFor(int timeoutMs);

 private:
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = true;
};

}  // namespace monitor
