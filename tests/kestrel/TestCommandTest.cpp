// The test command: the sound board passes, each fault its tests catch fails
// with the report written, and the verdict is the page's for the same fault.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <ctime>
#include <fstream>
#include <thread>

#include "monitor/core/CBoardDevice.h"
#include "monitor/core/StartUp.h"
#include "monitor/pages/CAsyncTestPage.h"
#include "monitor/pages/CMemoryTestPage.h"
#include "monitor/tests/CTestReport.h"
#include "platform/ui/ShellRecorder.h"
#include "tests/gui/QtApp.h"
#include "tests/kestrel/KestrelRig.h"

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
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  // Two runs, two reports: the second does not replace the first.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2);
}

TEST_F(KestrelTest, ReportNeverReplacesOneAlreadyInTheFolder) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{0, true};
  Boot({board});
  // Reports of an earlier process, named for the seconds this run may take.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> earlier;
  for (std::time_t t = now; t < now + 5; ++t) earlier.push_back(File(CTestReport::FileName(t), "earlier"));
  const Outcome run = Kestrel({"--json", "test", "fpga1", "--reports", Folder().string()});
  EXPECT_EQ(run.status, 1);
  const fs::path report = run.Object()["tests"][0]["report"].get<std::string>();
  // The first free second after them (names sort by time).
  EXPECT_GE(report.filename().string(), CTestReport::FileName(now + 5));
  for (const fs::path& file : earlier) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "earlier") << file;
  }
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
  std::thread interrupt([this] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop_ = true;
  });
  const Outcome run = Kestrel({"--json", "test", "iram-full", "--loop", "0"});
  interrupt.join();
  EXPECT_EQ(run.status, 1) << run.err;
  const auto j = run.Object();
  EXPECT_EQ(j["passed"], false);
  ASSERT_FALSE(j["tests"].empty());
  EXPECT_EQ(j["tests"].back()["stopped"], true);
  EXPECT_EQ(j["tests"].back()["errors"], 0);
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
  uint32_t button, text;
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
    qobject_cast<QAbstractButton*>(page.Item(c.button))->click();
    QElapsedTimer t;
    t.start();
    while (page.RunState() != 0 && t.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QString text = page.ItemText(c.text);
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
    {"StuckLineOnFpga1", "fpga1", false, 1082, 1206,
     [](sim::Faults& f) { f.emifbStuckLine = sim::StuckLine{3, true}; }, 32768},
    {"DroppedBitOnChip2", "isl2", false, 1085, 1209,
     [](sim::Faults& f) { f.chipDroppedBits.push_back(sim::DroppedBit{1, 0x0001, 4}); }, 32768},
    {"BadInternalWord", "iram-quick", true, 1220, 1206,
     [](sim::Faults& f) { f.internalBadWords.push_back(sim::BadWord{0x8000, 0x10}); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, SameVerdictTest, testing::ValuesIn(kSameVerdicts),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
