#pragma once
// The tests the console runs by name: a table with one row per name, each the
// row of the test page it stands for and the runner of its kind. The runners
// drive the same engine as the pages (workers, the DSP-resident protocol,
// the report writers) and end a run the way the page ends it, so a fault gets
// the same verdict on both.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "monitor/diagnostics/TestPageRules.h"

namespace monitor {
class CTestReport;
}  // namespace monitor

namespace console {

class ProgressBar;
class Session;

struct TestOutcome {
  explicit TestOutcome(std::string testName) : name(std::move(testName)) {}
  std::string name;       // the test's name, or the full run's step
  std::string text;       // what the page's row shows at the end
  int64_t errors = 0;
  int64_t words = -1;     // what the report counts as tested; -1: not counted (full run steps)
  bool timeout = false;   // waited in vain: "Ошибка ожидания"
  bool stopped = false;   // Ctrl-C ended the run early
  bool skipped = false;   // a full run step that could not set the board up
  std::string report;     // the report written, or empty
  bool reportFailed = false;  // there were errors, but the report could not be written
  bool Passed() const { return errors == 0 && !timeout && !stopped && !skipped; }
};

struct ConsoleTest;
// Runs one single run of the test on the session's board and, when the run
// leaves errors to report (the page's report button enabled), writes the
// report the button would. One outcome a test; the full run gives one a step.
using TestRunner = std::vector<TestOutcome> (*)(Session& session, const ConsoleTest& test, ProgressBar& bar,
                                                monitor::CTestReport& report);

struct ConsoleTest {
  const char* name;
  const monitor::TestRow* row;  // the page's row: modes and report title (none for the full run)
  int32_t chip;        // the ISL5216 the test needs, or -1
  bool needsModule;    // the test runs on the mezzanine's DDC outputs
  TestRunner run;
};

std::span<const ConsoleTest> ConsoleTests();
const ConsoleTest* FindConsoleTest(const std::string& name);

}  // namespace console
