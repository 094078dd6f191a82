#include "monitor/console/ConsoleTests.h"

#include "monitor/console/ConsoleRun.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/diagnostics/CTestReport.h"

namespace console {
namespace {

const ConsoleTest kTests[] = {
    {"iram-quick", &kMemoryRows[0], -1, false, RunInternalMemory},
    {"iram-full", &kMemoryRows[1], -1, false, RunInternalMemory},
    {"sdram-quick", &kMemoryRows[2], -1, false, RunSdram},
    {"sdram-full", &kMemoryRows[3], -1, false, RunSdram},
    {"fpga1", &kAsyncRows[0], -1, false, RunBus},
    {"fpga2", &kAsyncRows[1], -1, false, RunBus},
    {"isl1", &kAsyncRows[2], 0, false, RunBus},
    {"isl2", &kAsyncRows[3], 1, false, RunBus},
    {"isl3", &kAsyncRows[4], 2, false, RunBus},
    {"isl4", &kAsyncRows[5], 3, false, RunBus},
    {"adc-pci", &kSyncRows[0], -1, false, RunAdcFifo},
    {"adc-edma", &kSyncRows[1], -1, false, RunAdcFifo},
    {"ddc-quick", &kSyncRows[2], -1, true, RunDdc},
    {"ddc-full", &kSyncRows[3], -1, true, RunDdc},
    {"skew", &kSyncRows[4], -1, true, RunDdc},
    {"skew-ddc", &kSyncRows[5], -1, true, RunDdc},
    // The full run tries what the board lacks and shows it failing, as its page does.
    {"all", nullptr, -1, false, RunFull},
};

}  // namespace

std::span<const ConsoleTest> ConsoleTests() { return kTests; }

const ConsoleTest* FindConsoleTest(const std::string& name) {
  for (const ConsoleTest& test : kTests)
    if (name == test.name) return &test;
  return nullptr;
}

void ProgressMailbox::Post(uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(wParam, lParam);
}

std::vector<ProgressMailbox::Message> ProgressMailbox::Take() {
  std::lock_guard lock(mutex_);
  std::vector<Message> taken(messages_.begin(), messages_.end());
  messages_.clear();
  return taken;
}

void NoteReport(TestOutcome& outcome, CTestReport& report, bool written) {
  std::string path;
  if (written && report.GetReportPath(&path)) {
    outcome.report = path;
  } else {
    outcome.reportFailed = true;
  }
}

std::string ErrorsText(int64_t errors) {
  return errors == 0 ? Text(kNoErrorsText) : Format(kErrorsText, static_cast<long long>(errors));
}

}  // namespace console
