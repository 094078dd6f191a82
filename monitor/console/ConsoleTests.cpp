#include "monitor/console/ConsoleTests.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "monitor/console/ConsoleText.h"
#include "monitor/console/ProgressBar.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/tests/AsyncBusTests.h"
#include "monitor/tests/HostTestWorker.h"
#include "monitor/tests/InternalMemoryWorker.h"
#include "monitor/tests/TestRunReports.h"
#include "monitor/tests/TestWorker.h"

namespace console {
namespace {

constexpr uint32_t kErrorsText = 12115, kNoErrorsText = 12116, kWaitErrorText = 12117, kErrorsOfWordsText = 12118;
constexpr int kPollMs = 100;

// The worker's progress messages, taken on the console's thread the way a
// page takes them off its queue.
class ProgressMailbox final : public TestProgressSink {
 public:
  void Post(uintptr_t wParam, intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    w_ = wParam;
    l_ = lParam;
    ++count_;
  }
  // Messages since the last call, and the last of them.
  int Take(uintptr_t* w, intptr_t* l) {
    std::lock_guard lock(mutex_);
    *w = w_;
    *l = l_;
    const int n = count_;
    count_ = 0;
    return n;
  }

 private:
  std::mutex mutex_;
  uintptr_t w_ = 0;
  intptr_t l_ = 0;
  int count_ = 0;
};

std::string Title(const ConsoleTest& test) { return Text(test.row->reportTitle); }

void Report(TestOutcome& outcome, CTestReport& report, bool written) {
  std::string path;
  if (written && report.GetReportPath(&path)) {
    outcome.report = path;
  } else {
    outcome.reportFailed = true;
  }
}

// Waits for the worker, showing its progress; Ctrl-C asks it to stop the way
// the page's Stop does.
template <typename OnMessage, typename OnStop>
bool Watch(Session& session, TestWorker& worker, ProgressMailbox& mailbox, OnMessage onMessage, OnStop onStop) {
  bool stopped = false;
  while (!worker.WaitFor(kPollMs)) {
    uintptr_t w = 0;
    intptr_t l = 0;
    if (const int n = mailbox.Take(&w, &l)) onMessage(n, w, l);
    if (!stopped && session.StopRequested()) {
      onStop();
      stopped = true;
    }
  }
  return stopped;
}

TestOutcome RunBus(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report) {
  CBoardDevice& device = session.Device();
  auto context = std::make_unique<TestContext>();
  context->Clear();
  context->device = &device;
  context->mode = test.row->singleMode;
  context->wordCount = kTestWords;
  context->chip = AsyncChipOf(test.row->singleMode);
  auto word = MakeAsyncBusTest(device, test.row->singleMode);
  ProgressMailbox mailbox;
  PendingCounter pending{0};
  TestWorker worker;
  TestOutcome outcome;
  if (!worker.Start([&] { RunHostTest(*context, *word, mailbox, pending); })) {
    outcome.timeout = true;
    return outcome;
  }
  outcome.stopped = Watch(
      session, worker, mailbox,
      [&](int n, uintptr_t w, intptr_t l) {
        pending.fetch_sub(n);
        bar.Show(test.name, layout_a::Progress(l), Format(kErrorsText, static_cast<int>(w)));
      },
      [&] { context->mode = 0; });
  outcome.errors = context->errorCount;
  outcome.words = context->wordCount;
  outcome.timeout = context->waitStatus != 0;
  if (context->failListCount != 0) Report(outcome, report, WriteBusTestReport(report, Title(test), *context));
  return outcome;
}

TestOutcome RunInternalMemory(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report) {
  CBoardDevice& device = session.Device();
  auto context = std::make_unique<MemTestContext>();
  context->Clear();
  context->stopEvent = false;
  context->device = &device;
  context->mode = test.row->singleMode;
  ProgressMailbox mailbox;
  TestWorker worker;
  TestOutcome outcome;
  if (!worker.Start([&] { RunInternalMemoryTest(*context, mailbox); })) {
    outcome.timeout = true;
    return outcome;
  }
  outcome.stopped = Watch(
      session, worker, mailbox,
      [&](int n, uintptr_t, intptr_t l) {
        context->pending.fetch_sub(n);
        bar.Show(test.name, layout_b::Percent(l),
                 Format(kErrorsOfWordsText, context->errorCount.load(), context->wordsTested.load()));
      },
      [&] { context->stopEvent = true; });
  outcome.errors = context->errorCount.load();
  outcome.words = context->wordsTested.load();
  if (outcome.errors > 0) Report(outcome, report, WriteInternalMemoryReport(report, Title(test), *context));
  return outcome;
}

TestOutcome RunSdram(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report) {
  CBoardDevice& device = session.Device();
  SdramTest sdram(device);
  TestOutcome outcome;
  SdramPoll poll;
  // A run that could not start is polled like the page's: it never advances.
  const bool started = sdram.Start(test.row->singleMode, false);
  while (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kDspPollMs));
    poll = sdram.Poll();
    bar.Show(test.name, poll.percent, Format(kErrorsText, static_cast<int>(poll.errors)));
    if (SdramRunEnds(poll, true)) break;
    if (session.StopRequested()) {
      outcome.stopped = true;
      break;
    }
  }
  auto result = std::make_unique<SdramResult>();
  const bool copied = sdram.End(result.get());
  if (!copied) result->Clear();
  outcome.errors = result->ErrorCount();
  outcome.words = result->WordsTested();
  outcome.timeout = SdramWaitedInVain(copied, poll);
  if (outcome.errors != 0) Report(outcome, report, WriteSdramTestReport(report, Title(test), *result));
  return outcome;
}

const ConsoleTest kTests[] = {
    {"iram-quick", &kMemoryRows[0], -1, RunInternalMemory},
    {"iram-full", &kMemoryRows[1], -1, RunInternalMemory},
    {"sdram-quick", &kMemoryRows[2], -1, RunSdram},
    {"sdram-full", &kMemoryRows[3], -1, RunSdram},
    {"fpga1", &kAsyncRows[0], -1, RunBus},
    {"fpga2", &kAsyncRows[1], -1, RunBus},
    {"isl1", &kAsyncRows[2], 0, RunBus},
    {"isl2", &kAsyncRows[3], 1, RunBus},
    {"isl3", &kAsyncRows[4], 2, RunBus},
    {"isl4", &kAsyncRows[5], 3, RunBus},
};

}  // namespace

std::span<const ConsoleTest> ConsoleTests() { return kTests; }

const ConsoleTest* FindConsoleTest(const std::string& name) {
  for (const ConsoleTest& test : kTests)
    if (name == test.name) return &test;
  return nullptr;
}

std::string OutcomeText(const ConsoleTest& test, const TestOutcome& outcome) {
  if (outcome.timeout) return Text(kWaitErrorText);
  const auto errors = static_cast<int>(outcome.errors);
  // The internal memory rows count the words tested beside the errors.
  if (test.run == RunInternalMemory && errors != 0) return Format(kErrorsOfWordsText, errors, static_cast<int>(outcome.words));
  return errors == 0 ? Text(kNoErrorsText) : Format(kErrorsText, errors);
}

}  // namespace console
