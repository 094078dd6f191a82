#pragma once
// What the console's test runners share: the worker's progress taken on the
// console's thread, the wait that turns Ctrl-C into the page's Stop, and the
// report of a run with errors. Internal to the console's runners.

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "monitor/console/ConsoleTests.h"
#include "monitor/console/Session.h"
#include "monitor/diagnostics/TestProgress.h"
#include "monitor/diagnostics/TestWorker.h"

namespace monitor {
class CTestReport;
}  // namespace monitor

namespace console {

inline constexpr int kWatchPollMs = 100;

// The worker's progress messages, in order, taken on the console's thread
// the way a page takes them off its queue.
class ProgressMailbox final : public monitor::TestProgressSink {
 public:
  using Message = std::pair<uintptr_t, intptr_t>;
  void Post(uintptr_t wParam, intptr_t lParam) override;
  std::vector<Message> Take();

 private:
  std::mutex mutex_;
  std::deque<Message> messages_;
};

// Waits for the worker, handing its messages to onMessages every poll and
// once more after it ended; Ctrl-C calls onStop once, the way the page's
// Stop asks the worker to end. True when it was stopped.
template <typename OnMessages, typename OnStop>
bool Watch(Session& session, monitor::TestWorker& worker, ProgressMailbox& mailbox, OnMessages onMessages,
           OnStop onStop) {
  bool stopped = false;
  for (bool ended = false; !ended;) {
    ended = worker.WaitFor(kWatchPollMs);
    if (auto messages = mailbox.Take(); !messages.empty()) onMessages(messages);
    if (!ended && !stopped && session.StopRequested()) {
      onStop();
      stopped = true;
    }
  }
  return stopped;
}

// Records where the report went, or that it could not be written.
void NoteReport(TestOutcome& outcome, monitor::CTestReport& report, bool written);

// The page's texts for a count of errors.
std::string ErrorsText(int64_t errors);

// The runners of the kinds of tests.
std::vector<TestOutcome> RunBus(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                monitor::CTestReport& report);
std::vector<TestOutcome> RunAdcFifo(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                    monitor::CTestReport& report);
std::vector<TestOutcome> RunInternalMemory(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                           monitor::CTestReport& report);
std::vector<TestOutcome> RunSdram(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                  monitor::CTestReport& report);
std::vector<TestOutcome> RunDdc(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                monitor::CTestReport& report);
std::vector<TestOutcome> RunFull(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                 monitor::CTestReport& report);

}  // namespace console
