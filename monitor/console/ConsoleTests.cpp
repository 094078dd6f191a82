/*
 * Holds the table of tests the console runs by name, with the lookup over it. It also holds the
 * small pieces the runners share: the mailbox that carries worker messages across threads, the
 * note of where a report went, and the errors text. Each row pairs a name with its page row and
 * one of the runners declared in ConsoleRun.h. "all" has no row and runs the full sequence.
 */
#include "monitor/console/ConsoleTests.h"

#include "monitor/console/ConsoleRun.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/diagnostics/CTestReport.h"

namespace console {
namespace {

// Rows follow ConsoleTest's field order: name, page row, ISL5216 index (0 to 3 for isl1 to isl4,
// otherwise -1), whether the mezzanine module is needed, and the runner.
const ConsoleTest kTests[] = {
    {"iram-quick", &monitor::kMemoryRows[0], -1, false, RunInternalMemory},
    {"iram-full", &monitor::kMemoryRows[1], -1, false, RunInternalMemory},
    {"sdram-quick", &monitor::kMemoryRows[2], -1, false, RunSdram},
    {"sdram-full", &monitor::kMemoryRows[3], -1, false, RunSdram},
    {"fpga1", &monitor::kAsyncRows[0], -1, false, RunBus},
    {"fpga2", &monitor::kAsyncRows[1], -1, false, RunBus},
    {"isl1", &monitor::kAsyncRows[2], 0, false, RunBus},
    {"isl2", &monitor::kAsyncRows[3], 1, false, RunBus},
    {"isl3", &monitor::kAsyncRows[4], 2, false, RunBus},
    {"isl4", &monitor::kAsyncRows[5], 3, false, RunBus},
    {"adc-pci", &monitor::kSyncRows[0], -1, false, RunAdcFifo},
    {"adc-edma", &monitor::kSyncRows[1], -1, false, RunAdcFifo},
    {"ddc-quick", &monitor::kSyncRows[2], -1, true, RunDdc},
    {"ddc-full", &monitor::kSyncRows[3], -1, true, RunDdc},
    {"skew", &monitor::kSyncRows[4], -1, true, RunDdc},
    {"skew-ddc", &monitor::kSyncRows[5], -1, true, RunDdc},
    // The full run tries what the board lacks and shows it failing, as its page does.
    {"all", nullptr, -1, false, RunFull},
};

}  // namespace

std::span<const ConsoleTest> ConsoleTests() { return kTests; }

// Linear search for an exact, case-sensitive match. An unknown name gives nullptr.
const ConsoleTest* FindConsoleTest(const std::string& name) {
  for (const ConsoleTest& test : kTests)
    if (name == test.name) return &test;
  return nullptr;
}

// Called on the worker's thread, while Take runs on the console's thread, so both lock the mutex.
void ProgressMailbox::Post(uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(wParam, lParam);
}

// Moves every queued message out in posting order and leaves the queue empty, so each message is
// handed out once.
std::vector<ProgressMailbox::Message> ProgressMailbox::Take() {
  std::lock_guard lock(mutex_);
  std::vector<Message> taken(messages_.begin(), messages_.end());
  messages_.clear();
  return taken;
}

// A report counts as written only if the writer succeeded and a path can be got from it. Otherwise
// reportFailed is set and report stays empty.
void NoteReport(TestOutcome& outcome, monitor::CTestReport& report, bool written) {
  std::string path;
  if (written && report.GetReportPath(&path)) {
    outcome.report = path;
  } else {
    outcome.reportFailed = true;
  }
}

// Zero gives the no-errors text. Any other count is formatted, widened to long long for the vararg
// call.
std::string ErrorsText(int64_t errors) {
  return errors == 0 ? Text(monitor::kNoErrorsText) : Format(monitor::kErrorsText, static_cast<long long>(errors));
}

}  // namespace console
