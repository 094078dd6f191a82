// The console's runners of the DSP-resident tests: the SDRAM tests (program
// 206) and the DDC FIFO and skew tests (program 200), polled as their pages
// poll them and ended the way the pages end them.
#include <chrono>
#include <memory>

#include "monitor/console/ConsoleRun.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/ProgressBar.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/SyncTestReport.h"
#include "monitor/diagnostics/TestRunReports.h"
#include "platform/clock/MachineClock.h"

namespace console {
namespace {

std::string Title(const ConsoleTest& test) { return Text(test.row->reportTitle); }

// Polls at the pages' pace until poll says the run ends or Ctrl-C stops it;
// true when stopped. A run that could not start is not polled: it never
// advances, and ending it tells so.
template <typename PollOnce>
bool PollRun(Session& session, bool started, PollOnce pollOnce) {
  while (started) {
    machine::SleepFor(std::chrono::milliseconds(kDspPollMs));
    if (pollOnce()) return false;
    if (session.StopRequested()) return true;
  }
  return false;
}

}  // namespace

std::vector<TestOutcome> RunSdram(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report) {
  SdramTest sdram(session.Device());
  TestOutcome outcome(test.name);
  SdramPoll poll;
  outcome.stopped = PollRun(session, sdram.Start(test.row->singleMode, false), [&] {
    poll = sdram.Poll();
    bar.Show(test.name, poll.percent, ErrorsText(poll.errors));
    return SdramRunEnds(poll, true);
  });
  auto result = std::make_unique<SdramResult>();
  const bool copied = sdram.End(result.get());
  if (!copied) result->Clear();
  outcome.errors = result->ErrorCount();
  outcome.words = result->WordsTested();
  outcome.timeout = SdramWaitedInVain(copied, poll);
  outcome.text = outcome.timeout ? Text(kWaitErrorText) : ErrorsText(outcome.errors);
  if (outcome.errors != 0) NoteReport(outcome, report, WriteSdramTestReport(report, Title(test), *result));
  return {outcome};
}

std::vector<TestOutcome> RunDdc(Session& session, const ConsoleTest& test, ProgressBar& bar, CTestReport& report) {
  const DdcTestSpec& spec = *DdcTestOf(test.row->runState);
  DdcTest ddc(session.Device());
  TestOutcome outcome(test.name);
  DdcPoll poll;
  outcome.stopped = PollRun(session, ddc.Start(PageRun(spec, false)), [&] {
    poll = ddc.Poll(false);
    bar.Show(test.name, poll.percent, ErrorsText(poll.errors));
    return poll.percent == 100 || poll.stalled;
  });
  auto result = std::make_unique<DdcResult>();
  const bool copied = ddc.End(result.get());
  if (!copied) result->Clear();
  outcome.errors = result->ErrorCount();
  outcome.words = result->WordsTested();
  // A run that could not start, or whose program stopped working, has not passed.
  outcome.timeout = !copied || poll.stalled;
  outcome.text = outcome.timeout ? Text(kWaitErrorText) : ErrorsText(outcome.errors);
  if (outcome.errors != 0) {
    const auto context = std::make_unique<TestContext>();
    NoteReport(outcome, report,
               WriteSyncReport(report, Title(test), {SyncLastRun::Kind::Ddc, spec.code}, *context, *result));
  }
  return {outcome};
}

}  // namespace console
