// The test command: the sound board passes, each fault its tests catch fails
// with the report written, and the verdict is the page's for the same fault.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "monitor/core/CBoardDevice.h"
#include "monitor/core/StartUp.h"
#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/Cp1251.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/pages/CAsyncTestPage.h"
#include "monitor/pages/CMemoryTestPage.h"
#include "platform/ui/ShellRecorder.h"
#include "tests/gui/QtApp.h"
#include "tests/kestrel/KestrelRig.h"
#include "tests/support/FileText.h"

using namespace monitor;

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

TEST_F(KestrelTest, SoundBoardPassesEveryTest) {
  Boot();
  const Outcome run = Kestrel({"--json", "test", "fpga1", "fpga2", "isl1", "isl2", "isl3", "isl4", "iram-quick",
                           "--reports", Folder().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = run.Object();
  EXPECT_EQ(j["board"], 0);
  EXPECT_EQ(j["passed"], true);
  ASSERT_EQ(j["tests"].size(), 7u);
  for (const auto& t : j["tests"]) {
    EXPECT_EQ(t["errors"], 0) << t;
    EXPECT_EQ(t["timeout"], false) << t;
    EXPECT_TRUE(t["report"].is_null()) << t;
  }
  EXPECT_EQ(j["tests"][0]["words"], 65536);
  EXPECT_EQ(j["tests"][6]["words"], 0x40000);
  EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(KestrelTest, LoopRepeatsEachTestAndReportsEveryFailingRun) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{0, true};
  Boot({board});
  const Outcome run = Kestrel({"test", "fpga1", "--loop", "2", "--reports", Folder().string()});
  EXPECT_EQ(run.status, 1);
  // A line a run, then the count of passes.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
  EXPECT_NE(run.out.find("\nпрогонов: 2\n"), std::string::npos) << run.out;
  // Two runs, two reports: the second does not replace the first.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2);
}

// The second a report's name gives, read back (UTC).
std::time_t NameTime(const fs::path& report) {
  std::tm t{};
  EXPECT_EQ(std::sscanf(report.filename().c_str(), "report_%d_%d_%d_%d_%d_%d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                        &t.tm_hour, &t.tm_min, &t.tm_sec),
            6)
      << report;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return timegm(&t);
}

// The "Дата ... Время" line a report made at `when` carries: the local time.
std::string TimeLine(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  char line[64];
  std::snprintf(line, sizeof line, "Дата %02d.%02d.%04d. Время %02d:%02d:%02d.", t.tm_mday, t.tm_mon + 1,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return ToCp1251(line).value_or("?");
}

TEST_F(KestrelTest, ReportNeverReplacesOneAlreadyInTheFolderNorInventsATime) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{0, true};
  Boot({board});
  // Reports of another process, named for the seconds this run may take
  // (nine: with the new one, the ten the folder keeps).
  const std::time_t before = std::time(nullptr);
  constexpr int kEarlier = 9;
  std::vector<fs::path> earlier;
  for (std::time_t t = before; t < before + kEarlier; ++t) earlier.push_back(File(CTestReport::FileName(t), "earlier"));
  const Outcome run = Kestrel({"--json", "test", "fpga1", "--reports", Folder().string()});
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(run.status, 1);
  const fs::path report = run.Object()["tests"][0]["report"].get<std::string>();
  // Its own second, with a suffix: no later second taken instead.
  const std::time_t made = NameTime(report);
  EXPECT_GE(made, before);
  EXPECT_LE(made, after);
  EXPECT_EQ(report.filename(), CTestReport::FileName(made, made < before + kEarlier ? 1 : 0));
  EXPECT_NE(testing_support::FileText(report).find(TimeLine(made)), std::string::npos);
  for (const fs::path& file : earlier) EXPECT_EQ(testing_support::FileText(file), "earlier") << file;
}

TEST_F(KestrelTest, LoopKeepsTheTenNewestReportsEachNamedForTheTimeItWasWritten) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{0, true};
  Boot({board});
  const fs::path folder = Folder() / "reports";
  fs::create_directories(folder);
  const std::string notes = File("reports/notes.txt", "not a report");
  const std::time_t before = std::time(nullptr);
  const Outcome run = Kestrel({"--json", "test", "fpga1", "--loop", "12", "--reports", folder.string()});
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(run.status, 1) << run.err;
  // A line a pass as each ended, then the sum of them.
  const auto objects = run.Objects();
  ASSERT_EQ(objects.size(), 13u) << run.out;
  EXPECT_EQ(objects[11]["pass"], 12);
  EXPECT_EQ(objects[12]["passes"], 12);
  EXPECT_EQ(objects[12]["passed"], false);
  EXPECT_EQ(objects[12]["stopped"], false);
  std::vector<fs::path> reports;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path() != notes) reports.push_back(entry.path());
  EXPECT_EQ(reports.size(), 10u);
  EXPECT_EQ(testing_support::FileText(notes), "not a report");
  for (const fs::path& report : reports) {
    const std::time_t made = NameTime(report);
    EXPECT_GE(made, before) << report;
    EXPECT_LE(made, after) << report;
    EXPECT_NE(testing_support::FileText(report).find(TimeLine(made)), std::string::npos) << report;
  }
  // The newest is the last pass's.
  EXPECT_TRUE(fs::exists(objects[11]["tests"][0]["report"].get<std::string>()));
}

TEST_F(KestrelTest, AbsentChipIsRefusedBeforeAnyTestRuns) {
  Boot({Board(1)});
  const Outcome run = Kestrel({"test", "fpga1", "isl2"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("isl2"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(KestrelTest, CtrlCStopsTheRunningTestAsThePagesStopDoes) {
  Boot();
  // Stopped once the test's bar shows it running.
  const Outcome run = KestrelStoppedOnProgress({"--json", "test", "iram-full", "--loop", "0"}, "iram-full");
  EXPECT_EQ(run.status, 1) << run.err;
  // The passes as they ended, the one stopped last, then their sum.
  const auto objects = run.Objects();
  ASSERT_GE(objects.size(), 2u) << run.out;
  EXPECT_EQ(objects.back()["passed"], false);
  EXPECT_EQ(objects.back()["stopped"], true);
  const auto& stopped = objects[objects.size() - 2];
  EXPECT_EQ(stopped["passed"], false);
  ASSERT_FALSE(stopped["tests"].empty());
  EXPECT_EQ(stopped["tests"].back()["stopped"], true);
  EXPECT_EQ(stopped["tests"].back()["errors"], 0);
  // The board is left usable.
  stop_ = false;
  const Outcome after = Kestrel({"script", "-"}, "write 0x00020000 0x77\nread 0x00020000\n");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.out.find("0x00000077"), std::string::npos);
}

TEST_F(KestrelTest, SdramBadWordFailsTheQuickTestWithItsReport) {
  sim::BoardConfig board = Board();
  board.faults.sdramBadWords.push_back(sim::BadWord{0x84000000, 0x80000000});
  Boot({board});
  const Outcome run = Kestrel({"--json", "test", "sdram-quick", "--reports", Folder().string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto t = run.Object()["tests"][0];
  EXPECT_EQ(t["name"], "sdram-quick");
  EXPECT_EQ(t["errors"], 1);
  EXPECT_EQ(t["timeout"], false);
  EXPECT_EQ(t["words"], 0x08000000 / 4);
  ASSERT_TRUE(t["report"].is_string());
  std::ifstream report(t["report"].get<std::string>(), std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("0x84000000"), std::string::npos);
}

// A fault, the console's test that catches it, and the page row that runs
// the same test.
struct SameVerdict {
  const char* label;
  const char* test;
  bool memoryPage;
  const TestRow* row;  // the test's row on its page
  void (*fault)(sim::Faults&);
  int errors;
};

// Cases print as their label.
void PrintTo(const SameVerdict& c, std::ostream* os) { *os << c.label; }

class SameVerdictTest : public KestrelTest, public WithQtApp, public testing::WithParamInterface<SameVerdict> {
 protected:
  // The page's status text after a single run of its row.
  template <typename Page>
  QString PageVerdict(const SameVerdict& c) {
    CBoardDevice device(0);
    InitializeBoard(device);
    ui::ShellRecorder shell;
    QWidget host;
    Page page;
    page.SetDevice(&device);
    EXPECT_TRUE(page.Create(&host));
    page.OnSetActive();
    qobject_cast<QAbstractButton*>(page.Item(c.row->button))->click();
    QElapsedTimer t;
    t.start();
    while (page.RunState() != 0 && t.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QString text = page.ItemText(c.row->text);
    page.OnKillActive();
    device.Shutdown();
    return text;
  }
};

TEST_P(SameVerdictTest, ConsoleAndPageAgree) {
  const SameVerdict& c = GetParam();
  sim::BoardConfig board = Board();
  c.fault(board.faults);
  Boot({board});
  const Outcome run = Kestrel({"test", c.test, "--reports", Folder().string()});
  const Outcome json = Kestrel({"--json", "test", c.test, "--reports", Folder().string()});
  const QString page = c.memoryPage ? PageVerdict<CMemoryTestPage>(c) : PageVerdict<CAsyncTestPage>(c);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find(page.toStdString()), std::string::npos) << run.out << " / " << page.toStdString();
  const auto t = json.Object()["tests"][0];
  EXPECT_EQ(t["errors"], c.errors);
  ASSERT_TRUE(t["report"].is_string());
  EXPECT_TRUE(fs::exists(t["report"].get<std::string>()));
}

const SameVerdict kSameVerdicts[] = {
    {"StuckLineOnFpga1", "fpga1", false, &kAsyncRows[0],
     [](sim::Faults& f) { f.emifbStuckLine = sim::StuckLine{3, true}; }, 32768},
    {"DroppedBitOnChip2", "isl2", false, &kAsyncRows[3],
     [](sim::Faults& f) { f.chipDroppedBits.push_back(sim::DroppedBit{1, 0x0001, 4}); }, 32768},
    {"BadInternalWord", "iram-quick", true, &kMemoryRows[0],
     [](sim::Faults& f) { f.internalBadWords.push_back(sim::BadWord{0x8000, 0x10}); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, SameVerdictTest, testing::ValuesIn(kSameVerdicts),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
