// The pages "Синхронный интерфейс" and "Тестирование" on boards of the model,
// offscreen: whole runs, stops, loop runs, the report button, a board
// without a mezzanine, and a stop that leaves the board fit for the next run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "monitor/core/StartUp.h"
#include "monitor/pages/CSyncTestPage.h"
#include "monitor/pages/CTestRunPage.h"
#include "platform/ui/EventLoopClock.h"
#include "tests/monitor/MonitorRig.h"
#include "tests/support/ClockMode.h"

namespace monitor_test {
namespace {

namespace fs = std::filesystem;

const QString kNoErrors = QString::fromUtf8("Ошибок нет");
const QString kWaitError = QString::fromUtf8("Ошибка ожидания");

template <typename Page>
class PageFixture : public MonitorTest {
 protected:
  CBoardDevice& Start(sim::BoardConfig board) {
    CBoardDevice& device = StartBoard(board);
    page_ = std::make_unique<Page>();
    page_->SetDevice(&device);
    EXPECT_TRUE(page_->Create(&host_));
    page_->OnSetActive();
    return device;
  }
  void TearDown() override {
    page_.reset();
    MonitorTest::TearDown();
  }
  void Click(uint32_t id) {
    auto* button = qobject_cast<QAbstractButton*>(page_->Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  // Runs the event loop until done() (bounded in machine time, so a hang fails).
  void Until(const std::function<bool()>& done, int limitMs = 120000) {
    ASSERT_TRUE(ui::RunEventsUntil(done, std::chrono::milliseconds(limitMs)));
  }
  int Bar(uint32_t id) const { return static_cast<QProgressBar*>(page_->Item(id))->value(); }

  QWidget host_;
  std::unique_ptr<Page> page_;
};

class SyncPageTest : public PageFixture<CSyncTestPage> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kestrel_sync_" + std::to_string(::getpid()));
  }
  void TearDown() override {
    PageFixture::TearDown();
    fs::remove_all(folder_);
  }
  CBoardDevice& Start(sim::BoardConfig board) {
    CBoardDevice& device = PageFixture::Start(board);
    page_->Report() = CTestReport((folder_ / "Reports").string());
    return device;
  }
  void RunRow(uint32_t button) {
    Click(button);
    Until([this] { return page_->RunState() == 0; });
  }
  fs::path folder_;
};

TEST_F(SyncPageTest, SoundFifoSingleRunsEndWithoutErrorsOrReport) {
  Start(Board());
  EXPECT_TRUE(page_->MezzaninePresent());
  for (auto [button, bar, text] : {std::tuple{1220u, 1205u, 1206u}, std::tuple{1221u, 1217u, 1207u}}) {
    Click(button);
    EXPECT_EQ(page_->ItemText(button), QString::fromUtf8("Стоп"));
    EXPECT_FALSE(page_->IsItemEnabled(1222));
    Until([this] { return page_->RunState() == 0; });
    EXPECT_EQ(page_->ItemText(text), kNoErrors);
    EXPECT_EQ(Bar(bar), 100);
    EXPECT_FALSE(page_->IsItemEnabled(1086));
  }
  EXPECT_EQ(page_->ItemText(1220), QString::fromUtf8("PCI"));
}

TEST_F(SyncPageTest, DroppedWordIsReportedWithItsWord) {
  sim::BoardConfig board = Board();
  board.faults.fifoDropAfter = 700;
  Start(board);
  RunRow(1220);
  EXPECT_EQ(page_->ItemText(1206), QString::fromUtf8("Ошибок: 1"));
  EXPECT_EQ(page_->Context().failList[0], 700u);
  ASSERT_TRUE(page_->IsItemEnabled(1086));
  Click(1086);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
  EXPECT_TRUE(fs::exists(shell_.openedDocuments[0]));
}

TEST_F(SyncPageTest, FifoThatNeverSignalsShowsTheWait) {
  sim::BoardConfig board = Board();
  board.faults.fifoNeverReady = true;
  Start(board);
  RunRow(1220);
  EXPECT_EQ(page_->ItemText(1206), kWaitError);
  RunRow(1221);
  EXPECT_EQ(page_->ItemText(1207), kWaitError);
}

TEST_F(SyncPageTest, EdmaThatNeverCompletesShowsTheWaitOnItsRowOnly) {
  sim::BoardConfig board = Board();
  board.faults.edmaNeverCompletes = 5;
  Start(board);
  RunRow(1221);
  EXPECT_EQ(page_->ItemText(1207), kWaitError);
  RunRow(1220);
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
}

TEST_F(SyncPageTest, AdcLoopRunWithErrorsLeavesTheReportDisabled) {
  sim::BoardConfig board = Board();
  board.faults.fifoRepeatAfter = 10;
  Start(board);
  page_->CheckItem(1251, true);
  Click(1221);
  EXPECT_EQ(page_->RunState(), 2u);
  Until([this] { return page_->ItemText(1207) != QString() && page_->ItemText(1207) != kNoErrors; });
  Click(1221);
  Until([this] { return page_->RunState() == 0; });
  EXPECT_EQ(page_->LastRun().value, 4u);
  EXPECT_GT(page_->Context().errorCount, 0u);
  EXPECT_FALSE(page_->IsItemEnabled(1086));
}

TEST_F(SyncPageTest, DdcQuickRunEndsAfter16PassesAndResetsTheDsp) {
  Start(Board());
  Click(1222);
  EXPECT_EQ(page_->RunState(), 4u);
  Until([this] { return page_->RunState() == 0; }, 60000);
  EXPECT_EQ(page_->ItemText(1208), kNoErrors);
  EXPECT_EQ(Bar(1218), 100);
  EXPECT_EQ(page_->Result().Word(ddc_block::kPassesDone), 16u);
  EXPECT_FALSE(page_->IsItemEnabled(1086));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

// A DDC test code and an ADC run mode of the same number never mix: the
// DDC report goes once an ADC loop run (mode 4) has run.
TEST_F(SyncPageTest, AdcLoopAfterADdcTestLeavesNoReport) {
  sim::BoardConfig board = Board();
  board.faults.ddcFifoDropAfter = 5000;
  Start(board);
  RunRow(1222);
  EXPECT_EQ(page_->ItemText(1208), QString::fromUtf8("Ошибок: 1"));
  ASSERT_TRUE(page_->IsItemEnabled(1086));
  page_->CheckItem(1251, true);
  Click(1221);
  Click(1221);
  Until([this] { return page_->RunState() == 0; });
  EXPECT_EQ(page_->LastRun().kind, SyncLastRun::Kind::Adc);
  EXPECT_EQ(page_->LastRun().value, 4u);
  EXPECT_FALSE(page_->IsItemEnabled(1086));
}

TEST_F(SyncPageTest, LateChannelIsTheOnlyChannelOfTheSkewReport) {
  sim::BoardConfig board = Board();
  board.faults.ddcChannelLate = sim::LateChannel{11, 4};  // not a multiple of the signal's 10-sample period
  Start(board);
  RunRow(1224);
  EXPECT_EQ(page_->ItemText(1210), kNoErrors);
  RunRow(1226);
  EXPECT_NE(page_->ItemText(1211), kNoErrors);
  for (const DspErrorEntry& e : page_->Result().Entries()) EXPECT_EQ(e.channel, 11u);
  Click(1086);
  ASSERT_EQ(shell_.openedDocuments.size(), 1u);
  std::ifstream file(shell_.openedDocuments[0], std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // "Ошибки канала 12." in Windows-1251: channel 11 counted from 1.
  EXPECT_NE(html.find("\xCE\xF8\xE8\xE1\xEA\xE8 \xEA\xE0\xED\xE0\xEB\xE0 12."), std::string::npos);
  EXPECT_EQ(html.find("\xCE\xF8\xE8\xE1\xEA\xE8 \xEA\xE0\xED\xE0\xEB\xE0 1."), std::string::npos);
}

TEST_F(SyncPageTest, StoppingADdcLoopRunLeavesTheBoardFitForTheNextRun) {
  Start(Board());
  page_->CheckItem(1253, true);
  Click(1223);
  EXPECT_EQ(page_->RunState(), 8u | 0x100u);
  Until([this] { return Inspect().DspState() == sim::DspCore::State::Running; });
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  Click(1223);
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_EQ(page_->ItemText(1209), kNoErrors);
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
  RunRow(1220);
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
  RunRow(1226);
  EXPECT_EQ(page_->ItemText(1211), kNoErrors);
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
  Click(1226);
  EXPECT_EQ(shell_.messageBoxes.size(), 1u);
  EXPECT_EQ(shell_.messageBoxes.back().stringId, 10006u);
  EXPECT_EQ(page_->RunState(), 0u);
  EXPECT_FALSE(page_->TimerRunning(kDspPollTimer));
  EXPECT_EQ(page_->ItemText(1226), QString::fromUtf8("Разбег DDC"));
  EXPECT_EQ(page_->ItemText(1211), kWaitError);
  for (uint32_t id : {1220u, 1221u, 1222u, 1223u, 1224u, 1226u, 1250u, 1255u}) EXPECT_TRUE(page_->IsItemEnabled(id)) << id;
  EXPECT_EQ(Inspect().DspStarts(), starts) << "no test program on an unconfigured module";
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

TEST_F(SyncPageTest, WithoutAMezzanineTheDdcRowsStayDisabled) {
  sim::BoardConfig board = Board();
  board.mezzanine = false;
  Start(board);
  EXPECT_FALSE(page_->MezzaninePresent());
  for (uint32_t id : {1222u, 1223u, 1224u, 1226u, 1252u, 1253u, 1254u, 1255u})
    EXPECT_FALSE(page_->IsItemEnabled(id)) << id;
  EXPECT_TRUE(page_->IsItemEnabled(1220));
  EXPECT_TRUE(page_->IsItemEnabled(1251));
  RunRow(1220);
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
}

using RunPageTest = PageFixture<CTestRunPage>;

constexpr uint32_t kRunTexts[] = {1206, 1207, 1208, 1209, 1210, 1211, 1212, 1214};

TEST_F(RunPageTest, SoundBoardRunEndsWithoutErrorsInEveryRow) {
  Start(Board());
  EXPECT_EQ(page_->ItemText(1271), QString::fromUtf8("Запустить"));
  Click(1271);
  EXPECT_EQ(page_->ItemText(1271), QString::fromUtf8("Остановить"));
  EXPECT_FALSE(page_->IsItemEnabled(1250));
  Until([this] { return page_->State().RunningStep() == 0; }, 300000);
  for (uint32_t text : kRunTexts) EXPECT_EQ(page_->ItemText(text), kNoErrors) << text;
  EXPECT_EQ(page_->ItemText(1271), QString::fromUtf8("Запустить"));
  EXPECT_TRUE(page_->IsItemEnabled(1250));
}

TEST_F(RunPageTest, StopInStep3ReturnsAtOnceAndLeavesTheLaterRowsAlone) {
  Start(Board());
  for (uint32_t text : kRunTexts) page_->SetItemText(text, "-");
  Click(1271);
  Until([this] { return page_->State().RunningStep() == 3; }, 300000);
  Click(1271);
  EXPECT_EQ(page_->State().RunningStep(), 0u);
  EXPECT_FALSE(page_->WorkerRunning());
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  for (uint32_t text : {1209u, 1210u, 1211u, 1212u, 1214u}) EXPECT_EQ(page_->ItemText(text), "-") << text;
  EXPECT_EQ(page_->ItemText(1206), kNoErrors);
  EXPECT_EQ(page_->ItemText(1271), QString::fromUtf8("Запустить"));
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

// Each fault of the board model against the full run: its rows fail, the
// others end "Ошибок нет".
struct RunFault {
  const char* name;
  std::function<void(sim::BoardConfig&)> set;
  std::map<uint32_t, QString> failing;  // text id -> text, or empty: any count of errors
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
  Click(1271);
  Until([this] { return page_->State().RunningStep() == 0; }, 300000);
  for (uint32_t text : kRunTexts) {
    const auto failing = GetParam().failing.find(text);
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
        RunFault{"fifo_drop", [](sim::BoardConfig& b) { b.faults.fifoDropAfter = 300; }, {{1211, QString::fromUtf8("Ошибок: 100")}}},
        RunFault{"fifo_never_ready", [](sim::BoardConfig& b) { b.faults.fifoNeverReady = true; }, {{1211, kWaitError}}},
        RunFault{"ddc_fifo_drop", [](sim::BoardConfig& b) { b.faults.ddcFifoDropAfter = 4000; }, {{1212, QString::fromUtf8("Ошибок: 10")}}},
        // Chip 0's channel 3, 7 samples late: out of step with the default
        // signal's 10-sample period, at twice the level of its column.
        RunFault{"ddc_channel_late", [](sim::BoardConfig& b) { b.faults.ddcChannelLate = sim::LateChannel{3, 7}; }, {{1214, {}}}},
        RunFault{"sdram_stall", [](sim::BoardConfig& b) { b.faults.programStall = sim::ProgramStall{206, std::nullopt}; }, {{1207, kWaitError}}},
        RunFault{"ddc_stall", [](sim::BoardConfig& b) { b.faults.programStall = sim::ProgramStall{200, 1}; }, {{1212, kWaitError}}},
        RunFault{"no_mezzanine", [](sim::BoardConfig& b) { b.mezzanine = false; },
                 {{1210, QString::fromUtf8("Ошибок: 262144")}, {1212, kWaitError}, {1214, kWaitError}}}),
    [](const testing::TestParamInfo<RunFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace monitor_test
