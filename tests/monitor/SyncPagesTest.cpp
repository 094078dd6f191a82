// The pages "Синхронный интерфейс" and "Тестирование" on boards of the model,
// offscreen: whole runs, stops, loop runs, the report button, a board
// without a mezzanine, and a stop that leaves the board fit for the next run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "monitor/core/StartUp.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/TestRunState.h"
#include "monitor/pages/CSyncTestPage.h"
#include "monitor/pages/CTestRunPage.h"
#include "tests/monitor/TestPageRig.h"
#include "tests/support/ClockMode.h"

using namespace monitor;

namespace monitor_test {
namespace {

namespace fs = std::filesystem;

const QString kNoErrors = QString::fromUtf8("Ошибок нет");
const QString kWaitError = QString::fromUtf8("Ошибка ожидания");

// The rows of "Синхронный интерфейс" as the page names their controls.
const TestRow& kPciRow = kSyncRows[0];
const TestRow& kEdmaRow = kSyncRows[1];
const TestRow& kDdcQuickRow = kSyncRows[2];
const TestRow& kDdcFullRow = kSyncRows[3];
const TestRow& kGeneratorSkewRow = kSyncRows[4];
const TestRow& kChipSkewRow = kSyncRows[5];

// The text box of a step (1..8) of the full run.
uint32_t StepText(uint32_t step) { return kRunRows[step - 1].text; }

class SyncPageTest : public ReportPageTest<CSyncTestPage> {
 protected:
  void RunRow(uint32_t button) {
    Click(button);
    WaitIdle();
  }
};

TEST_F(SyncPageTest, SoundFifoSingleRunsEndWithoutErrorsOrReport) {
  Start(Board());
  EXPECT_TRUE(page_->MezzaninePresent());
  for (const TestRow* row : {&kPciRow, &kEdmaRow}) {
    Click(row->button);
    EXPECT_EQ(page_->ItemText(row->button), QString::fromUtf8("Стоп"));
    EXPECT_FALSE(page_->IsItemEnabled(kDdcQuickRow.button));
    Until([this] { return page_->RunState() == 0; });
    EXPECT_EQ(page_->ItemText(row->text), kNoErrors);
    EXPECT_EQ(Bar(row->bar), 100);
    EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
  }
  EXPECT_EQ(page_->ItemText(kPciRow.button), QString::fromUtf8("PCI"));
}

TEST_F(SyncPageTest, DroppedWordIsReportedWithItsWord) {
  sim::BoardConfig board = Board();
  board.faults.fifoDropAfter = 700;
  Start(board);
  RunRow(kPciRow.button);
  EXPECT_EQ(page_->ItemText(kPciRow.text), QString::fromUtf8("Ошибок: 1"));
  EXPECT_EQ(page_->Context().failList[0], 700u);
  ASSERT_TRUE(page_->IsItemEnabled(kReportButton));
  Click(kReportButton);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
  EXPECT_TRUE(fs::exists(shell_.openedDocuments[0]));
}

TEST_F(SyncPageTest, FifoThatNeverSignalsShowsTheWait) {
  sim::BoardConfig board = Board();
  board.faults.fifoNeverReady = true;
  Start(board);
  RunRow(kPciRow.button);
  EXPECT_EQ(page_->ItemText(kPciRow.text), kWaitError);
  RunRow(kEdmaRow.button);
  EXPECT_EQ(page_->ItemText(kEdmaRow.text), kWaitError);
}

TEST_F(SyncPageTest, EdmaThatNeverCompletesShowsTheWaitOnItsRowOnly) {
  sim::BoardConfig board = Board();
  board.faults.edmaNeverCompletes = 5;
  Start(board);
  RunRow(kEdmaRow.button);
  EXPECT_EQ(page_->ItemText(kEdmaRow.text), kWaitError);
  RunRow(kPciRow.button);
  EXPECT_EQ(page_->ItemText(kPciRow.text), kNoErrors);
}

TEST_F(SyncPageTest, AdcLoopRunWithErrorsLeavesTheReportDisabled) {
  sim::BoardConfig board = Board();
  board.faults.fifoRepeatAfter = 10;
  Start(board);
  page_->CheckItem(kEdmaRow.loop, true);
  Click(kEdmaRow.button);
  EXPECT_EQ(page_->RunState(), 2u);
  Until([this] {
    const QString text = page_->ItemText(kEdmaRow.text);
    return text != QString() && text != kNoErrors;
  });
  Click(kEdmaRow.button);
  Until([this] { return page_->RunState() == 0; });
  EXPECT_EQ(page_->LastRun().value, 4u);
  EXPECT_GT(page_->Context().errorCount, 0u);
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
}

TEST_F(SyncPageTest, DdcQuickRunEndsAfter16PassesAndResetsTheDsp) {
  Start(Board());
  Click(kDdcQuickRow.button);
  EXPECT_EQ(page_->RunState(), 4u);
  Until([this] { return page_->RunState() == 0; }, 60000);
  EXPECT_EQ(page_->ItemText(kDdcQuickRow.text), kNoErrors);
  EXPECT_EQ(Bar(kDdcQuickRow.bar), 100);
  EXPECT_EQ(page_->Result().Word(ddc_block::kPassesDone), 16u);
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

// A DDC test code and an ADC run mode of the same number never mix: the
// DDC report goes once an ADC loop run (mode 4) has run.
TEST_F(SyncPageTest, AdcLoopAfterADdcTestLeavesNoReport) {
  sim::BoardConfig board = Board();
  board.faults.ddcFifoDropAfter = 5000;
  Start(board);
  RunRow(kDdcQuickRow.button);
  EXPECT_EQ(page_->ItemText(kDdcQuickRow.text), QString::fromUtf8("Ошибок: 1"));
  ASSERT_TRUE(page_->IsItemEnabled(kReportButton));
  page_->CheckItem(kEdmaRow.loop, true);
  Click(kEdmaRow.button);
  Click(kEdmaRow.button);
  Until([this] { return page_->RunState() == 0; });
  EXPECT_EQ(page_->LastRun().kind, SyncLastRun::Kind::Adc);
  EXPECT_EQ(page_->LastRun().value, 4u);
  EXPECT_FALSE(page_->IsItemEnabled(kReportButton));
}

TEST_F(SyncPageTest, LateChannelIsTheOnlyChannelOfTheSkewReport) {
  sim::BoardConfig board = Board();
  board.faults.ddcChannelLate = sim::LateChannel{11, 4};  // not a multiple of the signal's 10-sample period
  Start(board);
  RunRow(kGeneratorSkewRow.button);
  EXPECT_EQ(page_->ItemText(kGeneratorSkewRow.text), kNoErrors);
  RunRow(kChipSkewRow.button);
  EXPECT_NE(page_->ItemText(kChipSkewRow.text), kNoErrors);
  for (const DspErrorEntry& e : page_->Result().Entries()) EXPECT_EQ(e.channel, 11u);
  Click(kReportButton);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
  std::ifstream file(shell_.openedDocuments[0], std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // "Ошибки канала 12." in Windows-1251: channel 11 counted from 1.
  EXPECT_NE(html.find("\xCE\xF8\xE8\xE1\xEA\xE8 \xEA\xE0\xED\xE0\xEB\xE0 12."), std::string::npos);
  EXPECT_EQ(html.find("\xCE\xF8\xE8\xE1\xEA\xE8 \xEA\xE0\xED\xE0\xEB\xE0 1."), std::string::npos);
}

TEST_F(SyncPageTest, StoppingADdcLoopRunLeavesTheBoardFitForTheNextRun) {
  Start(Board());
  page_->CheckItem(kDdcFullRow.loop, true);
  Click(kDdcFullRow.button);
  EXPECT_EQ(page_->RunState(), 8u | 0x100u);
  // Stopped once the program has completed a pass.
  Until([this] { return DspWord(ddc_block::kPassesDone) >= 1; });
  Click(kDdcFullRow.button);
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_EQ(page_->ItemText(kDdcFullRow.text), kNoErrors);
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
  RunRow(kPciRow.button);
  EXPECT_EQ(page_->ItemText(kPciRow.text), kNoErrors);
  RunRow(kChipSkewRow.button);
  EXPECT_EQ(page_->ItemText(kChipSkewRow.text), kNoErrors);
}

// A module whose configuration does not load: the skew of the chips' data
// is not run on it, message 10006 says so and the page is idle again.
TEST_F(SyncPageTest, DdcSkewThatCannotConfigureTheModuleReturnsToIdle) {
  Boot({Board()});
  CBoardDevice& device = Open(0, {kFakeVornex});
  InitializeBoard(device);
  Fake(device).configLoadStatus = static_cast<int32_t>(0x80004005);
  page_ = std::make_unique<CSyncTestPage>();
  page_->SetDevice(&device);
  ASSERT_TRUE(page_->Create(&host_));
  page_->OnSetActive();
  ASSERT_TRUE(page_->MezzaninePresent());
  const uint64_t starts = Inspect().DspStarts();
  Click(kChipSkewRow.button);
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes.back().stringId, 10006u);
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_FALSE(page_->TimerRunning(kDspPollTimer));
  EXPECT_EQ(page_->ItemText(kChipSkewRow.button), QString::fromUtf8("Разбег DDC"));
  EXPECT_EQ(page_->ItemText(kChipSkewRow.text), kWaitError);
  for (const TestRow& row : kSyncRows) EXPECT_TRUE(page_->IsItemEnabled(row.button)) << row.button;
  for (uint32_t id : {kPciRow.loop, kChipSkewRow.loop}) EXPECT_TRUE(page_->IsItemEnabled(id)) << id;
  EXPECT_EQ(Inspect().DspStarts(), starts) << "no test program on an unconfigured module";
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

TEST_F(SyncPageTest, WithoutAMezzanineTheDdcRowsStayDisabled) {
  sim::BoardConfig board = Board();
  board.mezzanine = false;
  Start(board);
  EXPECT_FALSE(page_->MezzaninePresent());
  for (const TestRow* row : {&kDdcQuickRow, &kDdcFullRow, &kGeneratorSkewRow, &kChipSkewRow})
    for (uint32_t id : {row->button, row->loop}) EXPECT_FALSE(page_->IsItemEnabled(id)) << id;
  EXPECT_TRUE(page_->IsItemEnabled(kPciRow.button));
  EXPECT_TRUE(page_->IsItemEnabled(kEdmaRow.loop));
  RunRow(kPciRow.button);
  EXPECT_EQ(page_->ItemText(kPciRow.text), kNoErrors);
}

using RunPageTest = TestPageTest<CTestRunPage>;

TEST_F(RunPageTest, SoundBoardRunEndsWithoutErrorsInEveryRow) {
  Start(Board());
  EXPECT_EQ(page_->ItemText(kRunButton), QString::fromUtf8("Запустить"));
  Click(kRunButton);
  EXPECT_EQ(page_->ItemText(kRunButton), QString::fromUtf8("Остановить"));
  EXPECT_FALSE(page_->IsItemEnabled(kRunLoopBox));
  Until([this] { return page_->State().RunningStep() == 0; }, 300000);
  for (const RunRow& row : kRunRows) EXPECT_EQ(page_->ItemText(row.text), kNoErrors) << row.text;
  EXPECT_EQ(page_->ItemText(kRunButton), QString::fromUtf8("Запустить"));
  EXPECT_TRUE(page_->IsItemEnabled(kRunLoopBox));
}

TEST_F(RunPageTest, StopInStep3ReturnsAtOnceAndLeavesTheLaterRowsAlone) {
  Start(Board());
  for (const RunRow& row : kRunRows) page_->SetItemText(row.text, "-");
  Click(kRunButton);
  Until([this] { return page_->State().RunningStep() == 3; }, 300000);
  Click(kRunButton);
  EXPECT_EQ(page_->State().RunningStep(), 0u);
  EXPECT_FALSE(page_->WorkerRunning());
  // The worker has ended: what it posted is all queued, and delivered here.
  QCoreApplication::sendPostedEvents();
  for (uint32_t step = 4; step <= 8; ++step) EXPECT_EQ(page_->ItemText(StepText(step)), "-") << step;
  EXPECT_EQ(page_->ItemText(StepText(1)), kNoErrors);
  EXPECT_EQ(page_->ItemText(kRunButton), QString::fromUtf8("Запустить"));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

// Each fault of the board model against the full run: its rows fail, the
// others end "Ошибок нет".
struct RunFault {
  const char* name;
  std::function<void(sim::BoardConfig&)> set;
  std::map<uint32_t, QString> failing;  // step -> its text, or empty: any count of errors
};

void PrintTo(const RunFault& fault, std::ostream* out) { *out << fault.name; }

// Only the run's pauses are waited out here, so on the fast clock; the sound
// board's full run above and the single-row runs of the sync page stay in
// real time, where a window's ticks and the board's threads share the CPU.
class RunFaultTest : public RunPageTest, public testing::WithParamInterface<RunFault> {
  testing_support::ClockMode fast_{machine::Mode::Fast};
};

TEST_P(RunFaultTest, OnlyItsRowsFail) {
  sim::BoardConfig board = Board();
  GetParam().set(board);
  Start(board);
  Click(kRunButton);
  Until([this] { return page_->State().RunningStep() == 0; }, 300000);
  for (uint32_t step = 1; step <= kRunSteps; ++step) {
    const uint32_t text = StepText(step);
    const auto failing = GetParam().failing.find(step);
    if (failing == GetParam().failing.end())
      EXPECT_EQ(page_->ItemText(text), kNoErrors) << text;
    else if (!failing->second.isEmpty())
      EXPECT_EQ(page_->ItemText(text), failing->second) << text;
    else
      EXPECT_TRUE(page_->ItemText(text).startsWith(QString::fromUtf8("Ошибок: "))) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RunFaultTest,
    testing::Values(
        RunFault{"fifo_drop", [](sim::BoardConfig& b) { b.faults.fifoDropAfter = 300; }, {{6, QString::fromUtf8("Ошибок: 100")}}},
        RunFault{"fifo_never_ready", [](sim::BoardConfig& b) { b.faults.fifoNeverReady = true; }, {{6, kWaitError}}},
        RunFault{"ddc_fifo_drop", [](sim::BoardConfig& b) { b.faults.ddcFifoDropAfter = 4000; }, {{7, QString::fromUtf8("Ошибок: 10")}}},
        // Chip 0's channel 3, 7 samples late: out of step with the default
        // signal's 10-sample period, at twice the level of its column.
        RunFault{"ddc_channel_late", [](sim::BoardConfig& b) { b.faults.ddcChannelLate = sim::LateChannel{3, 7}; }, {{8, {}}}},
        RunFault{"sdram_stall", [](sim::BoardConfig& b) { b.faults.programStall = sim::ProgramStall{206, std::nullopt}; }, {{2, kWaitError}}},
        RunFault{"ddc_stall", [](sim::BoardConfig& b) { b.faults.programStall = sim::ProgramStall{200, 1}; }, {{7, kWaitError}}},
        RunFault{"no_mezzanine", [](sim::BoardConfig& b) { b.mezzanine = false; },
                 {{5, QString::fromUtf8("Ошибок: 262144")}, {7, kWaitError}, {8, kWaitError}}}),
    [](const testing::TestParamInfo<RunFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace monitor_test
