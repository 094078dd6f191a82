// The test pages on boards of the model, offscreen: buttons, texts, bars and
// the report button through whole runs, stops, loop runs and hiding.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <array>
#include <filesystem>
#include <fstream>

#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/TestRunState.h"
#include "monitor/pages/CAsyncTestPage.h"
#include "monitor/pages/CMemoryTestPage.h"
#include "monitor/pages/TestPageView.h"
#include "tests/monitor/TestPageRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

namespace fs = std::filesystem;

// The tests compare control texts against this exact string, so any change to the pages' no-errors
// wording fails here first.
const QString kNoErrors = QString::fromUtf8("Ошибок нет");

// The rows as the pages name their controls.
const TestRow& kFpga1Row = kAsyncRows[0];
const TestRow& kFpga2Row = kAsyncRows[1];
// These rows are picked by index. The ids at each index are pinned in
// EachRowNamesItsDialogControls below, so if a table is reordered, that test fails before the run
// tests act on the wrong controls.
const TestRow& kIramQuickRow = kMemoryRows[0];
const TestRow& kIramFullRow = kMemoryRows[1];
const TestRow& kSdramQuickRow = kMemoryRows[2];
const TestRow& kSdramFullRow = kMemoryRows[3];

using AsyncPageTest = ReportPageTest<CAsyncTestPage>;
using MemoryPageTest = ReportPageTest<CMemoryTestPage>;

// The tests below reach the controls through the rows' names: the ids the
// rows give are pinned here, once, to the pages' dialogs.
TEST(TestPageRowsTest, EachRowNamesItsDialogControls) {
  using Ids = std::array<uint32_t, 4>;  // button, bar, text, "Цикл"
  // Packs a row's four ids in the order of Ids, so a whole row compares at once and a mismatch is
  // reported with its row index.
  const auto ids = [](const TestRow& row) { return Ids{row.button, row.bar, row.text, row.loop}; };
  // The bar, text and loop ids repeat from table to table at the same position (row 0 uses 1205,
  // 1206 and 1250 in all three tables). The button ids are what set the async, memory and sync
  // rows apart.
  const Ids async[] = {{1082, 1205, 1206, 1250}, {1083, 1217, 1207, 1251}, {1084, 1218, 1208, 1252},
                       {1085, 1219, 1209, 1253}, {1101, 1025, 1210, 1254}, {1103, 1028, 1211, 1255}};
  const Ids memory[] = {{1220, 1205, 1206, 1250}, {1221, 1217, 1207, 1251}, {1222, 1218, 1208, 1252},
                        {1223, 1219, 1209, 1253}};
  const Ids sync[] = {{1220, 1205, 1206, 1250}, {1221, 1217, 1207, 1251}, {1222, 1218, 1208, 1252},
                      {1223, 1219, 1209, 1253}, {1224, 1025, 1210, 1254}, {1226, 1028, 1211, 1255}};
  // Each loop is bounded by the row table's own size, so every row present is checked against the
  // expected array.
  for (size_t i = 0; i < kAsyncRows.size(); ++i) EXPECT_EQ(ids(kAsyncRows[i]), async[i]) << i;
  for (size_t i = 0; i < kMemoryRows.size(); ++i) EXPECT_EQ(ids(kMemoryRows[i]), memory[i]) << i;
  for (size_t i = 0; i < kSyncRows.size(); ++i) EXPECT_EQ(ids(kSyncRows[i]), sync[i]) << i;
  using RunIds = std::array<uint32_t, 3>;  // label, bar, text
  // Run rows have a label in place of a button and loop box. Their first six bar and text pairs
  // match the async rows', and the last two add 1031/1212 and 1213/1214.
  const RunIds run[] = {{1045, 1205, 1206}, {1228, 1217, 1207}, {1272, 1218, 1208}, {1273, 1219, 1209},
                        {1047, 1025, 1210}, {1049, 1028, 1211}, {1050, 1031, 1212}, {1051, 1213, 1214}};
  for (size_t i = 0; i < kRunRows.size(); ++i)
    EXPECT_EQ((RunIds{kRunRows[i].label, kRunRows[i].bar, kRunRows[i].text}), run[i]) << i;
  // The run page's loop box shares id 1250 with the first row's loop box.
  EXPECT_EQ(kReportButton, 1086u);
  EXPECT_EQ(kRunButton, 1271u);
  EXPECT_EQ(kRunLoopBox, 1250u);
}

// A sound board leaves nothing to report, so after the run the report button stays disabled while
// the other rows are enabled again.
TEST_F(AsyncPageTest, SoundBoardSingleRunShowsNoErrorsAndNoReport) {
  Start(Board());
  Click(kFpga1Row.button);
  // This is checked straight after the click, before any event is processed, so the button text
  // and disabled controls must already be set by the click itself.
  EXPECT_EQ(page_->ItemText(kFpga1Row.button), QString::fromUtf8("Стоп"));
  EXPECT_FALSE(page_->IsItemEnabled(kFpga2Row.button));
  EXPECT_FALSE(page_->IsItemEnabled(kFpga1Row.loop));
  WaitIdle();
  EXPECT_EQ(page_->ItemText(kFpga1Row.text), kNoErrors);
  EXPECT_EQ(Bar(kFpga1Row.bar), 100);
  EXPECT_EQ(page_->ItemText(kFpga1Row.button), QString::fromUtf8("ПЛИС1"));
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
  EXPECT_TRUE(page_->IsItemEnabled(kFpga2Row.button));
}

// With bit 3 stuck high, every word whose bit 3 is clear fails: half of 65536 words, which gives
// the 32768 shown.
TEST_F(AsyncPageTest, StuckLineFailsTheRunAndTheReportOpens) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{3, true};
  Start(board);
  Click(kFpga1Row.button);
  WaitIdle();
  EXPECT_EQ(page_->ItemText(kFpga1Row.text), QString::fromUtf8("Ошибок: 32768"));
  ASSERT_TRUE(page_->IsItemEnabled(kReportButton));
  // The first press writes the report and has the shell open it, so the file must exist by the
  // time the open is recorded.
  Click(kReportButton);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
  EXPECT_TRUE(fs::exists(shell_.openedDocuments[0]));
  // The second press opens the same file without writing another.
  Click(kReportButton);
  ASSERT_EQ(shell_.openedDocuments.size(), 2u);
  EXPECT_EQ(shell_.openedDocuments[1], shell_.openedDocuments[0]);
}

// Start sets folder_, so the plain file has to be created after it, at the path the page's report
// uses as its folder. Writing then fails, message box 10020 is shown, and nothing is opened.
TEST_F(AsyncPageTest, ReportFolderThatIsAFileGivesAMessage) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{0, false};
  Start(board);
  fs::create_directories(folder_);
  std::ofstream(folder_ / "Reports") << "x";
  Click(kFpga2Row.button);
  WaitIdle();
  Click(kReportButton);
  ASSERT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes[0].stringId, 10020u);
  EXPECT_TRUE(shell_.openedDocuments.empty());
}

// Each row from kAsyncChipRow to the end of the table keeps its button and loop box disabled,
// while the FPGA rows stay usable.
TEST_F(AsyncPageTest, WithoutChipsTheChipRowsStayDisabled) {
  Start(Board(0));
  for (size_t chipRow = kAsyncChipRow; chipRow < kAsyncRows.size(); ++chipRow)
    for (uint32_t id : {kAsyncRows[chipRow].button, kAsyncRows[chipRow].loop})
      EXPECT_FALSE(page_->IsItemEnabled(id)) << id;
  EXPECT_TRUE(page_->IsItemEnabled(kFpga1Row.button));
  EXPECT_TRUE(page_->IsItemEnabled(kFpga2Row.loop));
}

// With the loop box checked, the run repeats until the button is clicked again. Even though
// HasErrors is true, the report button stays disabled after a loop run.
TEST_F(AsyncPageTest, LoopRunClimbsRestartsAndLeavesTheReportDisabled) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{1, false};
  Start(board);
  page_->CheckItem(kFpga1Row.loop, true);
  Click(kFpga1Row.button);
  // Watch the bar until it has climbed and started again.
  int last = 0;
  bool restarted = false;
  QElapsedTimer t;
  t.start();
  // A restart shows as a bar reading lower than the one before it. The 120000 ms bound stops a run
  // that never restarts from blocking: restarted then stays false and the expectation below fails.
  while (!restarted && t.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const int now = Bar(kFpga1Row.bar);
    restarted = now < last;
    last = now;
  }
  Click(kFpga1Row.button);
  WaitIdle();
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(page_->HasErrors());
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
}

// OnKillActive stops the run synchronously: RunState and the context's mode are 0 before any event
// is processed. processEvents then delivers what the worker had already posted, before OnSetActive
// enables the rows again.
TEST_F(AsyncPageTest, HidingThePageStopsTheRun) {
  Start(Board());
  page_->CheckItem(kFpga2Row.loop, true);
  Click(kFpga2Row.button);
  page_->OnKillActive();
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_EQ(page_->Context().mode.load(), 0u);
  QCoreApplication::processEvents();
  page_->OnSetActive();
  EXPECT_TRUE(page_->IsItemEnabled(kFpga1Row.button));
  EXPECT_EQ(page_->ItemText(kFpga2Row.button), QString::fromUtf8("ПЛИС2"));
}

TEST_F(MemoryPageTest, QuickInternalRunOnSoundMemory) {
  Start(Board());
  Click(kIramQuickRow.button);
  EXPECT_EQ(page_->ItemText(kIramQuickRow.button), QString::fromUtf8("Стоп"));
  WaitIdle();
  EXPECT_EQ(page_->ItemText(kIramQuickRow.text), kNoErrors);
  EXPECT_EQ(Bar(kIramQuickRow.bar), 100);
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
}

// A quick internal run tests 262144 (0x40000) words, and the single bad word gives one error out
// of them.
TEST_F(MemoryPageTest, BadInternalWordIsReported) {
  sim::BoardConfig board = Board();
  board.faults.internalBadWords.push_back(sim::BadWord{0x8000, 0x10});
  Start(board);
  Click(kIramQuickRow.button);
  WaitIdle();
  EXPECT_EQ(page_->ItemText(kIramQuickRow.text), QString::fromUtf8("Ошибок: 1 из 262144"));
  ASSERT_TRUE(page_->IsItemEnabled(kReportButton));
  Click(kReportButton);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
}

TEST_F(MemoryPageTest, StoppingAnInternalLoopRunShowsTheCountsSoFar) {
  Start(Board());
  page_->CheckItem(kIramQuickRow.loop, true);
  Click(kIramQuickRow.button);
  while (page_->Context().wordsTested.load() < 0x40000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Click(kIramQuickRow.button);
  WaitIdle();
  EXPECT_EQ(page_->ItemText(kIramQuickRow.text), kNoErrors);
  EXPECT_TRUE(page_->IsItemEnabled(kIramQuickRow.button));
}

TEST_F(MemoryPageTest, SingleSdramRunEndsByItselfAndReportsTheBadWord) {
  sim::BoardConfig board = Board();
  board.faults.sdramBadWords.push_back(sim::BadWord{0x84000000, 0x80000000});
  Start(board);
  Click(kSdramQuickRow.button);
  // The state is checked straight after the click. The wait is raised to 600000 ms because the
  // SDRAM program is only followed by polling until it ends by itself.
  EXPECT_EQ(page_->RunState(), 4u);
  WaitIdle(600000);
  EXPECT_EQ(page_->ItemText(kSdramQuickRow.text), QString::fromUtf8("Ошибок: 1"));
  EXPECT_EQ(Bar(kSdramQuickRow.bar), 100);
  EXPECT_EQ(page_->Sdram().ErrorCount(), 1u);
  EXPECT_EQ(page_->Sdram().Entries()[0].address, 0x84000000u);
  ASSERT_TRUE(page_->IsItemEnabled(kReportButton));
  Click(kReportButton);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
}

TEST_F(MemoryPageTest, StoppingAnSdramLoopRunCopiesAndResets) {
  Start(Board());
  page_->CheckItem(kSdramFullRow.loop, true);
  Click(kSdramFullRow.button);
  // The loop run of the full SDRAM row reads 0x8008, where the single quick run above read 4.
  EXPECT_EQ(page_->RunState(), 0x8008u);
  // The stop is sent only once the bar has moved, so the program has made progress.
  Until([this] { return Bar(kSdramFullRow.bar) != 0; });
  Click(kSdramFullRow.button);
  // Stopping an SDRAM loop run needs no WaitIdle: by the time the click returns, the page is idle,
  // its text is set and the DSP core is halted.
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_EQ(page_->ItemText(kSdramFullRow.text), kNoErrors);
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

// Counts of long loop runs, printed whole: past 2^31 words tested (about
// 8200 passes), errors past 2^32.
TEST(TestPageTexts, CountsPastThirtyTwoBitsAreShownWhole) {
  // 2620653568 is past 2^31 (2147483648). 2^32 is 4294967296 and 2^40 is 1099511627776. 5 << 31 is
  // 10737418240. With its second argument true and 0 errors, ErrorsText gives the no-errors text.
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
  // The longest text the tests build is put into each memory row's label to test the fit.
  const QString longest = test_page::ErrorsOfWordsText(int64_t{1} << 32, int64_t{1} << 40);
  for (uint32_t id : {kIramQuickRow.text, kIramFullRow.text, kSdramQuickRow.text, kSdramFullRow.text}) {
    page_->SetItemText(id, longest);
    auto* label = qobject_cast<QLabel*>(page_->Item(id));
    ASSERT_NE(label, nullptr) << id;
    // The width check catches cut text. The height check catches a label that wraps the text onto
    // a second line at its own width.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(longest), label->contentsRect().width()) << id;
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << id << ": the text wraps";
  }
}

}  // namespace
}  // namespace monitor_test
