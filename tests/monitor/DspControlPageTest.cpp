// The page "Управление DSP" with the demonstration programs on the board
// model: loading, the demonstration group, the counters, start and interrupt,
// the lamp, and files that are no programs.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/CLed.h"
#include "monitor/core/CHexEdit.h"
#include "monitor/pages/CDspControlPage.h"
#include "platform/io/kestrel_io.h"
#include "tests/monitor/DspPageRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

using Page = CDspControlPage;
namespace fs = std::filesystem;

// Each test starts from a freshly booted board with the control page shown and active, plus an
// empty temporary folder for the program files the test writes or copies.
class DspControlPageTest : public DspPageTest<CDspControlPage> {
 protected:
  // Start() boots with the rig's defaults (no libraries, board not initialised) and shows the
  // page; a folder that could not be made fails the test before any file is written.
  void SetUp() override {
    Start();
    ASSERT_TRUE(folder_.isValid());
  }
  // A demonstration program of the build, copied under another name.
  std::string Sample(int n, const std::string& name) {
    // std::filesystem::copy_file with default options throws if the target exists, so each name
    // can be used only once per test; the copy keeps the sample's bytes under the new name, which
    // lets a test vary the name apart from the content.
    const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
    fs::copy_file(fs::path(KESTREL_SAMPLE_FOLDER) / ("sample" + std::to_string(n) + ".a0"), path);
    return path;
  }
  void Choose(const std::string& path) {
    // The shell fake answers the next file dialog from this queue, so the answer has to be queued
    // before the click opens the dialog.
    shell_.fileDialogAnswers.push_back(path);
    Click(Page::kChoose);
  }
  void Load(const std::string& path) {
    Choose(path);
    // The load button is pressed only after a choice, since the page keeps it disabled until a
    // path is chosen.
    Click(Page::kLoad);
  }
  // Reads element i of the counters view's buffer, which is what the page last showed rather than
  // DSP memory; tests poll it with RunUntil because it changes only when the page's timer reads
  // again.
  uint32_t Counter(size_t i) const { return page_.Counters()->Buffer().Element(i); }
  // Only kLit counts as lit; the dark state and any other state read as false.
  bool Lit() const { return page_.Led()->LedState() == CLed::kLit; }

  // QTemporaryDir removes the folder and every file in it when the fixture is destroyed.
  QTemporaryDir folder_;
};

// Before any choice the load button is disabled, the start button shows its start text, the round
// green lamp is dark, the demonstration group is hidden, and the counter timer is already running
// once the page is active.
TEST_F(DspControlPageTest, StartsDarkWithLoadDisabled) {
  EXPECT_FALSE(page_.IsItemEnabled(Page::kLoad));
  EXPECT_EQ(Text(Page::kStart), "Запуск DSP");
  EXPECT_EQ(page_.Led()->RowOffset(), CLed::kRoundGreen);
  EXPECT_EQ(page_.Led()->LedState(), CLed::kDark);
  EXPECT_TRUE(page_.Led()->HasBitmap());
  EXPECT_FALSE(page_.DemonstrationShown());
  EXPECT_TRUE(page_.Item(Page::kDemoGroup)->isHidden());
  EXPECT_TRUE(page_.TimerRunning(Page::kCounterTimer));
}

TEST_F(DspControlPageTest, ChoosingAFileShowsItAndEnablesLoad) {
  const std::string path = Sample(2, "sample2.a0");
  Choose(path);
  ASSERT_EQ(shell_.fileDialogs.size(), 1u);
  const auto& request = shell_.fileDialogs.back();
  // The dialog asks for a file that must exist, defaults to the a0 extension and offers that
  // pattern as the first of three filters.
  EXPECT_EQ(request.defaultExtension, "a0");
  EXPECT_TRUE(request.mustExist);
  ASSERT_EQ(request.filters.size(), 3u);
  EXPECT_EQ(request.filters[0].pattern, "*.a0");
  EXPECT_EQ(Text(Page::kPath), path);
  EXPECT_TRUE(page_.IsItemEnabled(Page::kLoad));
  // A nullopt answer plays a cancelled dialog.
  shell_.fileDialogAnswers.push_back(std::nullopt);
  Click(Page::kChoose);
  EXPECT_EQ(page_.Path(), path) << "a cancelled choice keeps the path";
}

// name is the file name the copy gets, sample the build sample whose bytes it holds, and shown
// whether the demonstration group is expected.
struct DemoCase {
  const char* name;
  int sample;
  bool shown;
};

// Lets gtest print a case by its file name instead of a byte dump.
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }

class DemonstrationGroup : public DspControlPageTest, public testing::WithParamInterface<DemoCase> {};

TEST_P(DemonstrationGroup, IsShownForTheDemonstrationNamesOnly) {
  const DemoCase& c = GetParam();
  Load(Sample(c.sample, c.name));
  EXPECT_TRUE(page_.ProgramLoaded());
  EXPECT_EQ(page_.DemonstrationShown(), c.shown);
  for (uint32_t id : {Page::kDemoGroup, Page::kCounters, Page::kDemoText})
    EXPECT_EQ(!page_.Item(id)->isHidden(), c.shown) << id;
  EXPECT_EQ(Text(Page::kStart), "Запуск DSP");
  // Whether or not the group is shown, the load leaves the board window mapped at 0.
  EXPECT_EQ(device_->m_windowBase, 0u) << "the counters are read through the window at 0";
}

// sample4.a0 holds sample2's bytes, and Sample2.a0 differs from a shown name only in case, so the
// group follows the exact file name and not the contents.
INSTANTIATE_TEST_SUITE_P(Files, DemonstrationGroup,
                         testing::Values(DemoCase{"sample1.a0", 1, true}, DemoCase{"sample2.a0", 2, true},
                                         DemoCase{"sample3.a0", 3, true}, DemoCase{"sample4.a0", 2, false},
                                         DemoCase{"Sample2.a0", 2, false}));

TEST_F(DspControlPageTest, CountersMoveWhileTheProgramRuns) {
  Load(Sample(2, "sample2.a0"));
  // One press starts the program, and the button turns to its interrupt text.
  Click(Page::kStart);
  EXPECT_EQ(Text(Page::kStart), "Прерывание DSP");
  // The first wait proves the counters are read at all; the second, against the value just seen,
  // proves they are read again.
  ASSERT_TRUE(RunUntil([&] { return Counter(0) > 0; }));
  const uint32_t first = Counter(0);
  ASSERT_TRUE(RunUntil([&] { return Counter(0) > first; })) << "read again by the 100 ms timer";
  ASSERT_TRUE(RunUntil([&] { return Counter(1) > 0; })) << "sample2 interrupts the host every period";
  // Element 3 holds sample2's period, 100, and the view has exactly four elements.
  EXPECT_EQ(Counter(3), 100u) << "its period";
  EXPECT_EQ(page_.Counters()->Buffer().ElementCount(), 4u);
  ASSERT_TRUE(RunUntil([&] { return Lit(); })) << "the lamp shows the interrupts";
}

TEST_F(DspControlPageTest, StartTwiceStartsThenInterrupts) {
  Load(Sample(1, "sample1.a0"));
  // The first press starts the program; the second, on a running program, sends one host-to-DSP
  // interrupt instead of a second start.
  Click(Page::kStart);
  Click(Page::kStart);
  EXPECT_EQ(Text(Page::kStart), "Прерывание DSP");
  EXPECT_EQ(Inspect().DspStarts(), 1u);
  EXPECT_EQ(Inspect().HostToDspInterrupts(), 1u);
  ASSERT_TRUE(RunUntil([&] { return Counter(2) == 1; })) << "sample1 counts the host interrupt";
  // 250 ms lets several counter reads pass, so a zero still in element 1 means sample1 raised no
  // interrupt of its own.
  RunEvents(250);
  EXPECT_EQ(Counter(1), 0u) << "and raises none";
  // Reset returns the button to its start text.
  Click(Page::kReset);
  EXPECT_EQ(Text(Page::kStart), "Запуск DSP");
}

TEST_F(DspControlPageTest, TwoInterruptsKeepTheLampLitUntilHalfASecondAfterTheSecond) {
  Load(Sample(3, "sample3.a0"));
  Click(Page::kStart);  // starts the program
  Click(Page::kStart);  // sample3 answers with a DSP-to-host interrupt
  ASSERT_TRUE(RunUntil([&] { return Lit(); }));
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  // The second press comes about 300 ms after the lamp lit, so waiting past 550 ms from the first
  // lands after the first interrupt's 500 ms has run out but before the second's, near 800 ms,
  // ends.
  RunEvents(300);
  QElapsedTimer sinceSecond;  // the second interrupt comes after the press
  sinceSecond.start();
  Click(Page::kStart);
  ASSERT_TRUE(RunUntil([&] { return Counter(1) == 2; }));
  RunUntil([&] { return sinceFirst.elapsed() > 550; });
  EXPECT_TRUE(Lit()) << "the second interrupt restarted the 500 ms";
  ASSERT_TRUE(RunUntil([&] { return !Lit(); }));
  // The check lets the lamp go dark up to 50 ms before the full 500 ms.
  EXPECT_GE(sinceSecond.elapsed(), 450) << "not dark before the 500 ms after the second";
  // Once dark, the lamp timer is stopped rather than left ticking.
  EXPECT_FALSE(page_.TimerRunning(Page::kLedTimer));
}

TEST_F(DspControlPageTest, LeavingThePageStopsTheReadsAndRemovesTheHandler) {
  Load(Sample(2, "sample2.a0"));
  Click(Page::kStart);
  ASSERT_TRUE(RunUntil([&] { return Counter(0) > 0; }));
  // Waiting for a dark lamp first means any light seen after reactivation must come from a new
  // interrupt.
  RunUntil([&] { return !Lit(); });
  page_.OnKillActive();
  EXPECT_FALSE(page_.TimerRunning(Page::kCounterTimer));
  const uint32_t shown = Counter(0);
  const int state = page_.Led()->LedState();
  RunEvents(350);  // more than three periods of sample2's interrupts
  EXPECT_EQ(Counter(0), shown);
  EXPECT_EQ(page_.Led()->LedState(), state);
  EXPECT_GT(DspWord(0x00010004), 1u) << "the program went on interrupting";
  page_.OnSetActive();
  ASSERT_TRUE(RunUntil([&] { return Lit(); })) << "shown again, the handler is back";
}

TEST_F(DspControlPageTest, AFileThatIsNoProgramLeavesTheDspAsItWas) {
  // A known word is written at 0x10 through window 0, so the test can show that failed loads leave
  // DSP memory untouched.
  device_->MapWindow(0);
  ASSERT_EQ(device_->WindowWrite32(0x10, 0x13572468), S_OK);
  const std::string binary = folder_.filePath("data.bin").toStdString();
  // The length argument keeps 10 bytes of the literal, four raw bytes, a space and five letters,
  // with no newline, which matches the byte count of 10 and line count of 1 the message must
  // report.
  std::ofstream(binary, std::ios::binary) << std::string("\x01\x02\xFE\xFF binary", 10);
  Load(binary);
  // Messages counts boxes with string id 10010; each failed load adds exactly one.
  EXPECT_EQ(Messages(10010), 1u);
  EXPECT_NE(shell_.messageBoxes.back().text.find("ни адресных записей (\"$A\"), ни байтов данных (байт в файле: 10, "
                                                 "строк: 1)"),
            std::string::npos)
      << shell_.messageBoxes.back().text;
  EXPECT_FALSE(page_.ProgramLoaded());
  EXPECT_EQ(DspWord(0x10), 0x13572468u);
  // A path in the folder that was never created plays a missing file; its message must name the
  // path and the not-found reason.
  const std::string gone = folder_.filePath("gone.a0").toStdString();
  Load(gone);
  EXPECT_EQ(Messages(10010), 2u);
  EXPECT_NE(shell_.messageBoxes.back().text.find(gone), std::string::npos);
  EXPECT_NE(shell_.messageBoxes.back().text.find("не удается открыть файл (файл не найден)"), std::string::npos);
  EXPECT_EQ(DspWord(0x10), 0x13572468u);
}

// A program may carry nothing but zeros after its address: it clears that
// memory, and is loaded like any other.
TEST_F(DspControlPageTest, AFileOfZeroDataAfterAnAddressLoads) {
  device_->MapWindow(0);
  ASSERT_EQ(device_->WindowWrite32(0x10, 0x13572468), S_OK);
  const std::string zeros = folder_.filePath("zeros.a0").toStdString();
  // The address record names 0x10, the word set just above, and four zero bytes follow it, so a
  // successful load must clear that word to 0.
  std::ofstream(zeros, std::ios::binary) << "\x02\r\n$A0010,\r\n00 00 00 00 \r\n\x03";
  Load(zeros);
  // Neither message id appears, so zero data counts as data.
  EXPECT_EQ(Messages(10010), 0u);
  EXPECT_EQ(Messages(10011), 0u);
  EXPECT_TRUE(page_.ProgramLoaded());
  EXPECT_EQ(DspWord(0x10), 0u);
}

TEST_F(DspControlPageTest, CallbacksRacingPagesComingAndGoingTouchNoFreedPage) {
  std::atomic<bool> stop{false};
  // The thread calls the static callback without pause while the main thread creates and destroys
  // pages, so a call can land during either.
  std::thread interrupts([&] {
    while (!stop) CDspControlPage::InterruptCallback(0, 0);
  });
  // 200 rounds give the callback many chances to meet a page half built or half torn down.
  for (int i = 0; i < 200; ++i) {
    auto page = std::make_unique<CDspControlPage>();
    page.reset();
  }
  stop = true;
  interrupts.join();
  EXPECT_EQ(CDspControlPage::InterruptCallback(0, 0), 0) << "no page: nothing to reach";
}

}  // namespace
}  // namespace monitor_test
