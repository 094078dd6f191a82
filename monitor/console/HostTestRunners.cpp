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
TestOutcome RunLayoutA(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report,
                       uint32_t wordCount, Body body, Write write) {
  auto context = std::make_unique<TestContext>();
  context->Prepare(&session.Device(), nullptr, test.row->singleMode, wordCount);
  context->chip = AsyncChipOf(test.row->singleMode);
  ProgressMailbox mailbox;
  PendingCounter pending{0};
  TestWorker worker;
  TestOutcome outcome(test.name);
  if (!worker.Start([&] { body(*context, mailbox, pending); })) {
    outcome.timeout = true;
    outcome.text = Text(kWaitErrorText);
    return outcome;
  }
  outcome.stopped = Watch(
      session, worker, mailbox,
      [&](const std::vector<ProgressMailbox::Message>& messages) {
        pending.fetch_sub(static_cast<int>(messages.size()));
        const auto [w, l] = messages.back();
        if (layout_a::Mode(l) != 0) bar.Show(test.name, layout_a::Progress(l), ErrorsText(static_cast<int64_t>(w)));
      },
      [&] { context->mode = 0; });
  outcome.errors = context->errorCount;
  outcome.words = context->wordCount;
  outcome.timeout = context->waitStatus != 0;
  outcome.text = outcome.timeout ? Text(kWaitErrorText) : ErrorsText(outcome.errors);
  if (context->failListCount != 0) NoteReport(outcome, report, write(report, *context));
  return {outcome};
}

}  // namespace

std::vector<TestOutcome> RunBus(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report) {
  auto word = MakeAsyncBusTest(session.Device(), test.row->singleMode);
  return {RunLayoutA(
      session, test, bar, report, kTestWords,
      [&](TestContext& context, TestProgressSink& sink, PendingCounter& pending) {
        RunHostTest(context, *word, sink, pending);
      },
      [&](CTestReport& r, const TestContext& c) { return WriteBusTestReport(r, Title(test), c); })};
}

std::vector<TestOutcome> RunAdcFifo(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                    CTestReport& report) {
  const uint32_t mode = test.row->singleMode;
  const DspResult none(kDdcResultArea);
  return {RunLayoutA(
      session, test, bar, report, kFifoBlockWords,
      [mode](TestContext& context, TestProgressSink& sink, PendingCounter& pending) {
        RunAdcFifoTest(context, mode, sink, pending);
      },
      [&](CTestReport& r, const TestContext& c) {
        return WriteSyncReport(r, Title(test), {SyncLastRun::Kind::Adc, mode}, c, none);
      })};
}

std::vector<TestOutcome> RunInternalMemory(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                           CTestReport& report) {
  auto context = std::make_unique<MemTestContext>();
  context->Clear();
  context->stopEvent = false;
  context->device = &session.Device();
  context->mode = test.row->singleMode;
  ProgressMailbox mailbox;
  TestWorker worker;
  TestOutcome outcome(test.name);
  if (!worker.Start([&] { RunInternalMemoryTest(*context, mailbox); })) {
    outcome.timeout = true;
    outcome.text = Text(kWaitErrorText);
    return {outcome};
  }
  const auto errorsOfWords = [&] {
    return Format(kErrorsOfWordsText, static_cast<long long>(context->errorCount.load()),
                  static_cast<long long>(context->wordsTested.load()));
  };
  outcome.stopped = Watch(
      session, worker, mailbox,
      [&](const std::vector<ProgressMailbox::Message>& messages) {
        context->pending.fetch_sub(static_cast<int>(messages.size()));
        bar.Show(test.name, layout_b::Percent(messages.back().second), errorsOfWords());
      },
      [&] { context->stopEvent = true; });
  outcome.errors = context->errorCount.load();
  outcome.words = context->wordsTested.load();
  // The page counts the words tested beside the errors.
  outcome.text = outcome.errors == 0 ? Text(kNoErrorsText) : errorsOfWords();
  if (outcome.errors > 0) NoteReport(outcome, report, WriteInternalMemoryReport(report, Title(test), *context));
  return {outcome};
}

}  // namespace console
