// The console's runner of the full test run of the page "Тестирование": the
// engine's eight steps in one worker, their messages folded into rows the way
// the page folds them, one outcome a row.
#include <array>
#include <optional>

#include "monitor/console/ConsoleRun.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/ProgressBar.h"
#include "monitor/diagnostics/TestRun.h"
#include "monitor/diagnostics/TestRunState.h"
#include "platform/os/Sync.h"

namespace console {
namespace {

constexpr std::array<const char*, monitor::kRunSteps> kStepNames = {"run-iram", "run-sdram", "run-fpga1", "run-fpga2",
                                                                    "run-isl",  "run-adc",   "run-ddc",   "run-skew"};

std::string RowText(const monitor::RunRowUpdate& row) {
  switch (row.text) {
    case monitor::RunText::NoErrors:
      return Text(monitor::kNoErrorsText);
    case monitor::RunText::WaitError:
      return Text(monitor::kWaitErrorText);
    case monitor::RunText::Errors:
      break;
  }
  return ErrorsText(row.errors);
}

// A row as the run left it: the step never began (the run was stopped
// before it), stopped within it, ended, or could not set the board up.
TestOutcome StepOutcome(uint32_t step, const std::optional<monitor::RunRowUpdate>& row, bool runStopped,
                        uint32_t lastStep) {
  TestOutcome outcome(kStepNames[step - 1]);
  if (!row) {
    outcome.stopped = true;
    outcome.text = Text(kStepNotRun);
    return outcome;
  }
  outcome.errors = row->errors;
  outcome.text = RowText(*row);
  outcome.timeout = row->text == monitor::RunText::WaitError;
  if (outcome.timeout || row->bar == 100) return outcome;
  if (runStopped && step == lastStep) {
    outcome.stopped = true;
  } else {
    outcome.skipped = true;
    outcome.text = Text(kStepNotSetUp);
  }
  return outcome;
}

}  // namespace

std::vector<TestOutcome> RunFull(Session& session, const ConsoleTest&, ProgressBar& bar, monitor::CTestReport&) {
  const os::Handle stopEvent = os::CreateEvent(false, false);
  ProgressMailbox mailbox;
  monitor::TestRunState state;
  std::array<std::optional<monitor::RunRowUpdate>, monitor::kRunSteps + 1> rows;
  uint32_t lastStep = 0;
  monitor::TestWorker worker;
  const monitor::TestRunParams params{&session.Device(), stopEvent, &mailbox, 1};
  state.Start();
  bool stopped = false;
  if (stopEvent != os::kInvalidHandle && worker.Start([params] { monitor::RunFullTest(params); })) {
    stopped = Watch(
        session, worker, mailbox,
        [&](const std::vector<ProgressMailbox::Message>& messages) {
          for (const auto& [w, l] : messages)
            if (const auto row = state.Apply(w, l)) {
              rows[row->step] = row;
              lastStep = row->step;
              bar.Show(kStepNames[row->step - 1], row->bar, RowText(*row));
            }
        },
        [&] { os::SetEvent(stopEvent); });
  }
  if (stopEvent != os::kInvalidHandle) os::CloseHandle(stopEvent);
  std::vector<TestOutcome> outcomes;
  for (uint32_t step = 1; step <= monitor::kRunSteps; ++step)
    outcomes.push_back(StepOutcome(step, rows[step], stopped, lastStep));
  return outcomes;
}

}  // namespace console
