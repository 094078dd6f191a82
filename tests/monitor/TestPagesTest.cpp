// The test pages on boards of the model, offscreen: buttons, texts, bars and
// the report button through whole runs, stops, loop runs and hiding.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <filesystem>
#include <fstream>

#include "monitor/pages/CAsyncTestPage.h"
#include "monitor/pages/CMemoryTestPage.h"
#include "monitor/pages/TestPageView.h"
#include "platform/ui/EventLoopClock.h"
#include "tests/monitor/MonitorRig.h"

namespace monitor_test {
namespace {

namespace fs = std::filesystem;

const QString kNoErrors = QString::fromUtf8("Ошибок нет");

template <typename Page>
class TestPageFixture : public MonitorTest {
 protected:
  void Start(sim::BoardConfig board) {
    CBoardDevice& device = StartBoard(board);
    page_ = std::make_unique<Page>();
    page_->SetDevice(&device);
    ASSERT_TRUE(page_->Create(&host_));
    folder_ = fs::temp_directory_path() / ("kestrel_pages_" + std::to_string(::getpid()));
    page_->Report() = CTestReport((folder_ / "Reports").string());
    page_->OnSetActive();
  }
  void TearDown() override {
    page_.reset();
    fs::remove_all(folder_);
    MonitorTest::TearDown();
  }
  void Click(uint32_t id) {
    auto* button = qobject_cast<QAbstractButton*>(page_->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  // Runs the event loop until the page is idle again (bounded in machine
  // time, so a hang fails instead of blocking).
  void WaitIdle(int limitMs = 120000) {
    ui::RunEventsUntil([this] { return page_->RunState() == 0; }, std::chrono::milliseconds(limitMs));
    // The final pair comes in two messages; let the second arrive too.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(page_->RunState(), 0u);
  }
  int Bar(uint32_t id) const { return static_cast<QProgressBar*>(page_->Item(id))->value(); }

  QWidget host_;
  std::unique_ptr<Page> page_;
  fs::path folder_;
};

using AsyncPageTest = TestPageFixture<CAsyncTestPage>;
using MemoryPageTest = TestPageFixture<CMemoryTestPage>;

TEST_F(AsyncPageTest, SoundBoardSingleRunShowsNoErrorsAndNoReport) {
  Start(Board());
  Click(1082);
  EXPECT_EQ(page_->ItemText(1082), QString::fromUtf8("Стоп"));
  EXPECT_FALSE(page_->IsItemEnabled(1083));
  EXPECT_FALSE(page_->IsItemEnabled(1250));
  WaitIdle();
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
  EXPECT_EQ(Bar(1205), 100);
  EXPECT_EQ(page_->ItemText(1082), QString::fromUtf8("ПЛИС1"));
  EXPECT_FALSE(page_->IsItemEnabled(1086));
  EXPECT_TRUE(page_->IsItemEnabled(1083));
}

TEST_F(AsyncPageTest, StuckLineFailsTheRunAndTheReportOpens) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{3, true};
  Start(board);
  Click(1082);
  WaitIdle();
  EXPECT_EQ(page_->ItemText(1206), QString::fromUtf8("Ошибок: 32768"));
  ASSERT_TRUE(page_->IsItemEnabled(1086));
  Click(1086);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
  EXPECT_TRUE(fs::exists(shell_.openedDocuments[0]));
  // The second press opens the same file without writing another.
  Click(1086);
  ASSERT_EQ(shell_.openedDocuments.size(), 2u);
  EXPECT_EQ(shell_.openedDocuments[1], shell_.openedDocuments[0]);
}

TEST_F(AsyncPageTest, ReportFolderThatIsAFileGivesAMessage) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{0, false};
  Start(board);
  fs::create_directories(folder_);
  std::ofstream(folder_ / "Reports") << "x";
  Click(1083);
  WaitIdle();
  Click(1086);
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes[0].stringId, 10020u);
  EXPECT_TRUE(shell_.openedDocuments.empty());
}

TEST_F(AsyncPageTest, WithoutChipsTheChipRowsStayDisabled) {
  Start(Board(0));
  for (uint32_t id : {1084u, 1085u, 1101u, 1103u, 1252u, 1253u, 1254u, 1255u})
    EXPECT_FALSE(page_->IsItemEnabled(id)) << id;
  EXPECT_TRUE(page_->IsItemEnabled(1082));
  EXPECT_TRUE(page_->IsItemEnabled(1251));
}

TEST_F(AsyncPageTest, LoopRunClimbsRestartsAndLeavesTheReportDisabled) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{1, false};
  Start(board);
  page_->CheckItem(1250, true);
  Click(1082);
  // Watch the bar until it has climbed and started again.
  int last = 0;
  bool restarted = false;
  QElapsedTimer t;
  t.start();
  while (!restarted && t.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const int now = Bar(1205);
    restarted = now < last;
    last = now;
  }
  Click(1082);
  WaitIdle();
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(page_->HasErrors());
  EXPECT_FALSE(page_->IsItemEnabled(1086));
}

TEST_F(AsyncPageTest, HidingThePageStopsTheRun) {
  Start(Board());
  page_->CheckItem(1251, true);
  Click(1083);
  page_->OnKillActive();
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_EQ(page_->Context().mode.load(), 0u);
  QCoreApplication::processEvents();
  page_->OnSetActive();
  EXPECT_TRUE(page_->IsItemEnabled(1082));
  EXPECT_EQ(page_->ItemText(1083), QString::fromUtf8("ПЛИС2"));
}

TEST_F(MemoryPageTest, QuickInternalRunOnSoundMemory) {
  Start(Board());
  Click(1220);
  EXPECT_EQ(page_->ItemText(1220), QString::fromUtf8("Стоп"));
  WaitIdle();
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
  EXPECT_EQ(Bar(1205), 100);
  EXPECT_FALSE(page_->IsItemEnabled(1086));
}

TEST_F(MemoryPageTest, BadInternalWordIsReported) {
  sim::BoardConfig board = Board();
  board.faults.internalBadWords.push_back(sim::BadWord{0x8000, 0x10});
  Start(board);
  Click(1220);
  WaitIdle();
  EXPECT_EQ(page_->ItemText(1206), QString::fromUtf8("Ошибок: 1 из 262144"));
  ASSERT_TRUE(page_->IsItemEnabled(1086));
  Click(1086);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
}

TEST_F(MemoryPageTest, StoppingAnInternalLoopRunShowsTheCountsSoFar) {
  Start(Board());
  page_->CheckItem(1250, true);
  Click(1220);
  while (page_->Context().wordsTested.load() < 0x40000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Click(1220);
  WaitIdle();
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
  EXPECT_TRUE(page_->IsItemEnabled(1220));
}

TEST_F(MemoryPageTest, SingleSdramRunEndsByItselfAndReportsTheBadWord) {
  sim::BoardConfig board = Board();
  board.faults.sdramBadWords.push_back(sim::BadWord{0x84000000, 0x80000000});
  Start(board);
  Click(1222);
  EXPECT_EQ(page_->RunState(), 4u);
  WaitIdle(600000);
  EXPECT_EQ(page_->ItemText(1208), QString::fromUtf8("Ошибок: 1"));
  EXPECT_EQ(Bar(1218), 100);
  EXPECT_EQ(page_->Sdram().ErrorCount(), 1u);
  EXPECT_EQ(page_->Sdram().Entries()[0].address, 0x84000000u);
  ASSERT_TRUE(page_->IsItemEnabled(1086));
  Click(1086);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
}

TEST_F(MemoryPageTest, StoppingAnSdramLoopRunCopiesAndResets) {
  Start(Board());
  page_->CheckItem(1253, true);
  Click(1223);
  EXPECT_EQ(page_->RunState(), 0x8008u);
  while (Bar(1219) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Click(1223);
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_EQ(page_->ItemText(1209), kNoErrors);
  EXPECT_FALSE(page_->IsItemEnabled(1086));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

// Counts of long loop runs, printed whole: past 2^31 words tested (about
// 8200 passes), errors past 2^32.
TEST(TestPageTexts, CountsPastThirtyTwoBitsAreShownWhole) {
  EXPECT_EQ(test_page::ErrorsOfWordsText(6662, 2620653568), QString::fromUtf8("Ошибок: 6662 из 2620653568"));
  EXPECT_EQ(test_page::ErrorsOfWordsText(int64_t{1} << 32, int64_t{1} << 40),
            QString::fromUtf8("Ошибок: 4294967296 из 1099511627776"));
  EXPECT_EQ(test_page::ErrorsText(int64_t{5} << 31, false), QString::fromUtf8("Ошибок: 10737418240"));
  EXPECT_EQ(test_page::ErrorsText(0, true), kNoErrors);
}

// A loop run's text on the memory page fits its line at the page's own
// (smallest) size: one line, nothing cut.
TEST_F(MemoryPageTest, LongLoopRunCountsShowWholeAtThePagesSize) {
  Start(Board());
  const QString longest = test_page::ErrorsOfWordsText(int64_t{1} << 32, int64_t{1} << 40);
  for (uint32_t id : {1206u, 1207u, 1208u, 1209u}) {
    page_->SetItemText(id, longest);
    auto* label = qobject_cast<QLabel*>(page_->Item(id));
    ASSERT_NE(label, nullptr) << id;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(longest), label->contentsRect().width()) << id;
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << id << ": the text wraps";
  }
}

}  // namespace
}  // namespace monitor_test
