// The console's runners of the host tests: the bus tests of the asynchronous
// page, the ADC FIFO tests of the synchronous page and the internal memory
// tests, each a worker thread of the test engine, watched from here.
#include <memory>

#include "monitor/console/ConsoleRun.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/ProgressBar.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/AdcFifoAccess.h"
#include "monitor/diagnostics/AdcFifoWorker.h"
#include "monitor/diagnostics/AsyncBusTests.h"
#include "monitor/diagnostics/HostTestWorker.h"
#include "monitor/diagnostics/InternalMemoryWorker.h"
#include "monitor/diagnostics/SyncTestReport.h"
#include "monitor/diagnostics/SingleRunReports.h"

namespace console {
namespace {

std::string Title(const ConsoleTest& test) { return Text(test.row->reportTitle); }

// A worker over a TestContext (layout A progress): body runs on the worker's
// thread; write(report, context) writes the report of a run whose fail list
// is not empty.
template <typename Body, typename Write>
TestOutcome RunLayoutA(Session& session, const ConsoleTest& test, ProgressBar& bar, monitor::CTestReport& report,
                       uint32_t wordCount, Body body, Write write) {
  // The context lives until this function returns. The worker is started with it by reference, and
  // Watch returns only once the worker has ended.
  auto context = std::make_unique<monitor::TestContext>();
  context->Prepare(&session.Device(), nullptr, test.row->singleMode, wordCount);
  context->chip = monitor::AsyncChipOf(test.row->singleMode);
  ProgressMailbox mailbox;
  // Counts messages posted but not yet taken. The handler below subtracts each batch it receives.
  monitor::PendingCounter pending{0};
  monitor::TestWorker worker;
  TestOutcome outcome(test.name);
  // A worker that cannot start is reported with the page's wait-error text, with no errors
  // counted.
  if (!worker.Start([&] { body(*context, mailbox, pending); })) {
    outcome.timeout = true;
    outcome.text = Text(monitor::kWaitErrorText);
    return outcome;
  }
  outcome.stopped = Watch(
      session, worker, mailbox,
      [&](const std::vector<ProgressMailbox::Message>& messages) {
        pending.fetch_sub(static_cast<int>(messages.size()));
        // Only the newest message of a batch updates the bar. A message whose mode field is 0
        // leaves the bar as it was.
        const auto [w, l] = messages.back();
        if (monitor::layout_a::Mode(l) != 0)
          bar.Show(test.name, monitor::layout_a::Progress(l), ErrorsText(static_cast<int64_t>(w)));
      },
      [&] { context->mode = 0; });
  // The counts are read only after Watch has seen the worker end, so they are final.
  outcome.errors = context->errorCount;
  outcome.words = context->wordCount;
  outcome.timeout = context->waitStatus != 0;
  outcome.text = outcome.timeout ? Text(monitor::kWaitErrorText) : ErrorsText(outcome.errors);
  // A report is written only when the fail list has entries, whatever the error count.
  if (context->failListCount != 0) NoteReport(outcome, report, write(report, *context));
  return {outcome};
}

}  // namespace

std::vector<TestOutcome> RunBus(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                monitor::CTestReport& report) {
  // Used by reference from the worker's body. It outlives the worker because RunLayoutA waits for
  // the worker to end.
  auto word = monitor::MakeAsyncBusTest(session.Device(), test.row->singleMode);
  return {RunLayoutA(
      session, test, bar, report, monitor::kTestWords,
      [&](monitor::TestContext& context, monitor::TestProgressSink& sink, monitor::PendingCounter& pending) {
        monitor::RunHostTest(context, *word, sink, pending);
      },
      [&](monitor::CTestReport& r, const monitor::TestContext& c) {
        return monitor::WriteBusTestReport(r, Title(test), c);
      })};
}

std::vector<TestOutcome> RunAdcFifo(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                    monitor::CTestReport& report) {
  const uint32_t mode = test.row->singleMode;
  // The ADC FIFO report takes a DSP result. This one is built on the DDC area and never filled
  // from the board.
  const monitor::DspResult none(monitor::kDdcResultArea);
  return {RunLayoutA(
      session, test, bar, report, monitor::kFifoBlockWords,
      [mode](monitor::TestContext& context, monitor::TestProgressSink& sink, monitor::PendingCounter& pending) {
        monitor::RunAdcFifoTest(context, mode, sink, pending);
      },
      [&](monitor::CTestReport& r, const monitor::TestContext& c) {
        return monitor::WriteSyncReport(r, Title(test), {monitor::SyncLastRun::Kind::Adc, mode}, c, none);
      })};
}

std::vector<TestOutcome> RunInternalMemory(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                           monitor::CTestReport& report) {
  auto context = std::make_unique<monitor::MemTestContext>();
  context->Clear();
  // A plain flag in the context, set by the Ctrl-C handler below, that asks the worker to stop.
  context->stopEvent = false;
  context->device = &session.Device();
  context->mode = test.row->singleMode;
  ProgressMailbox mailbox;
  monitor::TestWorker worker;
  TestOutcome outcome(test.name);
  if (!worker.Start([&] { monitor::RunInternalMemoryTest(*context, mailbox); })) {
    outcome.timeout = true;
    outcome.text = Text(monitor::kWaitErrorText);
    return {outcome};
  }
  // Reads the atomics at each call, so the bar shows live counts and the final text shows the end
  // counts.
  const auto errorsOfWords = [&] {
    return Format(monitor::kErrorsOfWordsText, static_cast<long long>(context->errorCount.load()),
                  static_cast<long long>(context->wordsTested.load()));
  };
  outcome.stopped = Watch(
      session, worker, mailbox,
      [&](const std::vector<ProgressMailbox::Message>& messages) {
        context->pending.fetch_sub(static_cast<int>(messages.size()));
        // This layout's percent comes from the lParam of the newest message in the batch.
        bar.Show(test.name, monitor::layout_b::Percent(messages.back().second), errorsOfWords());
      },
      [&] { context->stopEvent = true; });
  outcome.errors = context->errorCount.load();
  outcome.words = context->wordsTested.load();
  // The page counts the words tested beside the errors.
  outcome.text = outcome.errors == 0 ? Text(monitor::kNoErrorsText) : errorsOfWords();
  // Unlike RunLayoutA, the report here depends on the error count, not a fail list.
  if (outcome.errors > 0)
    NoteReport(outcome, report, monitor::WriteInternalMemoryReport(report, Title(test), *context));
  return {outcome};
}

}  // namespace console
