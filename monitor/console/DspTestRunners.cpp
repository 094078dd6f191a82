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
#include "monitor/diagnostics/SingleRunReports.h"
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
    machine::SleepFor(std::chrono::milliseconds(monitor::kDspPollMs));
    if (pollOnce()) return false;
    if (session.StopRequested()) return true;
  }
  return false;
}

// The outcome of a run ended into its result copy; waitedInVain is the
// engine's verdict on the run's last poll.
TestOutcome Outcome(const ConsoleTest& test, bool stopped, const monitor::DspResult& result, bool waitedInVain) {
  TestOutcome outcome(test.name);
  outcome.stopped = stopped;
  outcome.errors = result.ErrorCount();
  outcome.words = result.WordsTested();
  outcome.timeout = waitedInVain;
  outcome.text = outcome.timeout ? Text(monitor::kWaitErrorText) : ErrorsText(outcome.errors);
  return outcome;
}

}  // namespace

std::vector<TestOutcome> RunSdram(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                  monitor::CTestReport& report) {
  monitor::SdramTest sdram(session.Device());
  monitor::SdramPoll poll;
  const bool stopped = PollRun(session, sdram.Start(test.row->singleMode, false), [&] {
    poll = sdram.Poll();
    bar.Show(test.name, poll.percent, ErrorsText(poll.errors));
    return monitor::SdramRunEnds(poll, true);
  });
  auto result = std::make_unique<monitor::DspResult>(monitor::kSdramResultArea);
  const bool copied = sdram.End(result.get());
  TestOutcome outcome = Outcome(test, stopped, *result, monitor::SdramWaitedInVain(copied, poll));
  if (outcome.errors != 0) NoteReport(outcome, report, monitor::WriteSdramTestReport(report, Title(test), *result));
  return {outcome};
}

std::vector<TestOutcome> RunDdc(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                monitor::CTestReport& report) {
  const monitor::DdcTestSpec& spec = *monitor::DdcTestOf(test.row->runState);
  monitor::DdcTest ddc(session.Device());
  monitor::DdcPoll poll;
  const bool stopped = PollRun(session, ddc.Start(monitor::PageRun(spec, false)), [&] {
    poll = ddc.Poll(false);
    bar.Show(test.name, poll.percent, ErrorsText(poll.errors));
    return monitor::DdcRunEnds(poll, true);
  });
  auto result = std::make_unique<monitor::DspResult>(monitor::kDdcResultArea);
  const bool copied = ddc.End(result.get());
  TestOutcome outcome = Outcome(test, stopped, *result, monitor::DdcWaitedInVain(copied, poll));
  if (outcome.errors != 0) {
    const auto context = std::make_unique<monitor::TestContext>();
    NoteReport(
        outcome, report,
        monitor::WriteSyncReport(report, Title(test), {monitor::SyncLastRun::Kind::Ddc, spec.code}, *context, *result));
  }
  return {outcome};
}

}  // namespace console
