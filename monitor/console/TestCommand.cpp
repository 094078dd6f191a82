// test NAME... [--loop N] [--reports DIR]: the hardware tests by name, each in
// single runs, with the report a page would write for every run with errors.
#include "monitor/console/Commands.h"

#include <filesystem>
#include <memory>

#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleTests.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/ProgressBar.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/ReportFolder.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

constexpr uint32_t kReportFailedMessage = 10020;
constexpr uint32_t kLoopMax = 0xFFFFFFFF;

std::string TestNames() {
  std::string names;
  for (const ConsoleTest& test : ConsoleTests()) names += (names.empty() ? "" : " ") + std::string(test.name);
  return names;
}

nlohmann::json Entry(const TestOutcome& outcome) {
  return {{"name", outcome.name},
          {"errors", outcome.errors},
          {"words", outcome.words < 0 ? nlohmann::json(nullptr) : nlohmann::json(outcome.words)},
          {"timeout", outcome.timeout},
          {"stopped", outcome.stopped},
          {"skipped", outcome.skipped},
          {"report", outcome.report.empty() ? nlohmann::json(nullptr) : nlohmann::json(outcome.report)}};
}

std::string Line(const TestOutcome& outcome) {
  std::string line = outcome.words < 0
                         ? Format(kTestStepLine, outcome.name.c_str(), outcome.text.c_str())
                         : Format(kTestLine, outcome.name.c_str(), outcome.text.c_str(),
                                  static_cast<long long>(outcome.words));
  if (outcome.stopped) line += Text(kTestStopped);
  if (!outcome.report.empty()) line += Format(kTestReport, outcome.report.c_str());
  return line + "\n";
}

// A test the board cannot run is refused before anything runs.
void CheckFitted(monitor::CBoardDevice& device, const ConsoleTest& test) {
  if (test.chip >= 0 && device.m_chipPresence[test.chip] == -1)
    throw UsageError(Format(kMsgTestNeedsChip, test.name, test.chip));
  if (!test.needsModule) return;
  const bool present = monitor::MezzanineAnswers(device);
  device.UnmapWindow();
  if (!present) throw UsageError(Format(kMsgTestNeedsModule, test.name));
}

// Stopped before it began: shown as the full run shows its steps never begun.
TestOutcome NotRun(const ConsoleTest& test) {
  TestOutcome outcome(test.name);
  outcome.stopped = true;
  outcome.text = Text(kStepNotRun);
  return outcome;
}

// One pass over the tests: each outcome is printed as it ends (a line; under
// --json with --loop, the pass as one object once it ends). A stop (Ctrl-C,
// a termination signal) ends the running test the way the page's Stop does,
// and marks the tests of the pass it never began. True when every test passed.
bool RunPass(Session& session, Reply& reply, const std::vector<const ConsoleTest*>& tests, monitor::CTestReport& report,
             ProgressBar& bar, nlohmann::json& entries) {
  bool passed = true;
  for (const ConsoleTest* test : tests) {
    const std::vector<TestOutcome> outcomes =
        session.StopRequested() ? std::vector<TestOutcome>{NotRun(*test)} : test->run(session, *test, bar, report);
    bar.Clear();
    for (const TestOutcome& outcome : outcomes) {
      passed = passed && outcome.Passed();
      entries.push_back(Entry(outcome));
      if (!reply.stream.json) reply.stream.text(Line(outcome));
      // A long loop must not fill the folder: the ten newest reports stay, as
      // the monitor keeps them.
      if (!outcome.report.empty()) monitor::PruneReports(report.Folder());
      if (outcome.reportFailed) reply.stream.warning(OneLine(Format(kReportFailedMessage, report.Folder().c_str())));
    }
  }
  return passed;
}

// Without --loop the reply is the one object of all the tests; with it, each
// pass is printed as it ends and the reply sums them up, so that a loop
// until Ctrl-C holds nothing back and keeps nothing.
void RunTests(Session& session, Reply& reply, const std::vector<const ConsoleTest*>& tests, uint32_t loops,
              const std::string& folder) {
  monitor::CBoardDevice& device = session.Device();
  for (const ConsoleTest* test : tests) CheckFitted(device, *test);
  monitor::CTestReport report(folder);
  ProgressBar bar(session.ProgressStream());
  const bool looped = loops != 1;
  nlohmann::json entries = nlohmann::json::array();
  bool passed = true;
  uint32_t passes = 0;
  // --loop 0 repeats until stopped; a stop between passes ends the loop.
  while ((loops == 0 || passes < loops) && !(looped && passes > 0 && session.StopRequested())) {
    if (looped) entries = nlohmann::json::array();
    const bool passPassed = RunPass(session, reply, tests, report, bar, entries);
    passed = passed && passPassed;
    ++passes;
    if (looped && reply.stream.json)
      reply.stream.object({{"board", device.m_board}, {"pass", passes}, {"passed", passPassed}, {"tests", entries}});
  }
  // Stopped: not everything asked for ran to its end.
  const bool stopped = session.StopRequested() && (loops == 0 || passes < loops || !passed);
  passed = passed && !stopped;
  reply.json["board"] = device.m_board;
  reply.json["passed"] = passed;
  reply.json["stopped"] = stopped;
  if (looped) {
    reply.json["passes"] = passes;
    reply.text += Format(kTestPasses, passes, stopped ? Text(kTestStopped).c_str() : "");
  } else {
    reply.json["tests"] = std::move(entries);
  }
  reply.status = passed ? kExitOk : kExitFailed;
}

}  // namespace

void AddTestCommand(CommandSet& set) {
  auto names = std::make_shared<std::vector<std::string>>();
  auto loop = std::make_shared<std::string>("1");
  auto reports = std::make_shared<std::string>();
  CLI::App* c = set.Add("test", kHelpTest, kExampleTest, [names, loop, reports]() -> Action {
    if (names->empty()) throw UsageError(Format(kMsgMissingArgument, "NAME"));
    std::vector<const ConsoleTest*> tests;
    for (const std::string& name : *names) {
      const ConsoleTest* test = FindConsoleTest(name);
      if (!test) throw UsageError(Format(kMsgUnknownTest, name.c_str(), TestNames().c_str()));
      tests.push_back(test);
    }
    const uint32_t loops = NumberArgument("--loop", *loop, 0, kLoopMax);
    const std::string folder = *reports;
    std::error_code ec;
    if (!folder.empty() && std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
      throw UsageError(Format(kMsgNotAFolder, folder.c_str()));
    return [tests, loops, folder](Session& session, Reply& reply) { RunTests(session, reply, tests, loops, folder); };
  });
  c->add_option("NAME", *names, Format(kArgTestNames, TestNames().c_str()))->type_name("");
  c->add_option("--loop", *loop, Text(kArgLoop))->type_name("N");
  c->add_option("--reports", *reports, Text(kArgReports))->type_name("DIR");
}

}  // namespace console
