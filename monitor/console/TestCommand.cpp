// test NAME... [--loop N] [--reports DIR]: the hardware tests by name, each in
// single runs, with the report a page would write for every run with errors.
#include "monitor/console/Commands.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>

#include "monitor/console/Command.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleTests.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/ProgressBar.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/tests/CTestReport.h"
#include "monitor/tests/DdcTest.h"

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

// Reports are named by the second they were made in: each report gets a
// second of its own, past any report already in the folder, so none replaces
// another, of this command or of an earlier one.
std::function<std::time_t()> DistinctSeconds(const std::filesystem::path& folder) {
  auto last = std::make_shared<std::time_t>(0);
  return [last, folder] {
    std::time_t t = std::max<std::time_t>(std::time(nullptr), *last + 1);
    std::error_code ec;
    while (std::filesystem::exists(folder / CTestReport::FileName(t), ec)) ++t;
    *last = t;
    return t;
  };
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
void CheckFitted(CBoardDevice& device, const ConsoleTest& test) {
  if (test.chip >= 0 && device.m_chipPresence[test.chip] == -1)
    throw UsageError(Format(kMsgTestNeedsChip, test.name, test.chip));
  if (!test.needsModule) return;
  const bool present = MezzanineAnswers(device);
  device.UnmapWindow();
  if (!present) throw UsageError(Format(kMsgTestNeedsModule, test.name));
}

void RunTests(Session& session, Reply& reply, const std::vector<const ConsoleTest*>& tests, uint32_t loops,
              const std::string& folder) {
  CBoardDevice& device = session.Device();
  for (const ConsoleTest* test : tests) CheckFitted(device, *test);
  CTestReport report(folder);
  report.SetClock(DistinctSeconds(report.Folder()));
  ProgressBar bar(session.ProgressStream());
  nlohmann::json entries = nlohmann::json::array();
  bool passed = true;
  // --loop 0 repeats until Ctrl-C.
  for (uint32_t pass = 0; (loops == 0 || pass < loops) && !session.StopRequested(); ++pass) {
    for (const ConsoleTest* test : tests) {
      if (session.StopRequested()) break;
      const std::vector<TestOutcome> outcomes = test->run(session, *test, bar, report);
      bar.Clear();
      for (const TestOutcome& outcome : outcomes) {
        passed = passed && outcome.Passed();
        entries.push_back(Entry(outcome));
        reply.text += Line(outcome);
        if (outcome.reportFailed)
          reply.warnings.push_back(OneLine(Format(kReportFailedMessage, report.Folder().c_str())));
      }
    }
  }
  reply.json["board"] = device.m_board;
  reply.json["passed"] = passed;
  reply.json["tests"] = std::move(entries);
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
