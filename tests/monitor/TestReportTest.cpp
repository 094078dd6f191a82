// The HTML reports: bytes against a report written by hand, the dump's shape,
// entry counts the DSP overstates, folders that cannot take a report, and the
// pruning of the report folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/Cp1251.h"
#include "monitor/diagnostics/ReportFolder.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/TestContext.h"
#include "monitor/pages/DialogReportProgress.h"
#include "tests/gui/QtApp.h"
#include "tests/support/FileText.h"

using namespace monitor;

namespace {

namespace fs = std::filesystem;

// The search resumes one character past each match's start, so overlapping occurrences are counted
// too.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A fresh folder per test, and reports stamped 2026-03-04 05:06:07 UTC shown
// in UTC.
class TestReportTest : public testing::Test {
 protected:
  void SetUp() override {
    // Setting TZ and calling tzset makes the fixed clock format in UTC whatever the host's zone,
    // so the report file names are fixed.
    setenv("TZ", "UTC", 1);
    tzset();
    // The folder is named after the pid and the test, so runs and tests do not share files.
    // Removing it first clears what an interrupted earlier run left behind.
    folder_ = fs::temp_directory_path() / ("kestrel_reports_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    report_ = std::make_unique<CTestReport>((folder_ / "Reports").string());
    // Every report of this fixture gets the same stamp, which the file name checks below rely on.
    report_->SetClock([] { return std::time_t{1772600767}; });
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads the last report's file. If no path is known, the EXPECT records a failure but the test
  // goes on.
  std::string Written() {
    std::string path;
    EXPECT_TRUE(report_->GetReportPath(&path));
    return testing_support::FileText(path);
  }
  // Expected Cyrillic fragments must be in the reports' Windows-1251 encoding to match the bytes.
  // A failed conversion gives "?", which matches nothing useful.
  static std::string Cp(const char* utf8) { return ToCp1251(utf8).value_or("?"); }

  fs::path folder_;
  std::unique_ptr<CTestReport> report_;
};

TEST_F(TestReportTest, ThreeIsolatedFailingWordsMatchTheHandWrittenReport) {
  std::vector<uint32_t> readBack(16);
  // The words read back are 0..15, with bit 8 flipped at the three failing words.
  for (uint32_t j = 0; j < 16; ++j) readBack[j] = j;
  const std::vector<uint32_t> failList = {3, 7, 12};
  for (uint32_t j : failList) readBack[j] ^= 0x100;
  ASSERT_TRUE(report_->WriteSequenceReport("Тестирование асинхронного интерфейса ПЛИС1", readBack, failList, 3, 0));
  std::string path;
  ASSERT_TRUE(report_->GetReportPath(&path));
  EXPECT_EQ(fs::path(path).filename(), "report_2026_03_04_05_06_07.htm");
  const std::string written = testing_support::FileText(path);
  EXPECT_EQ(written, testing_support::FileText(KESTREL_TEST_DATA "/three_failing_words.htm"));
  // There is one link per failing word and two red spans per failing word: 3 links, 6 spans.
  EXPECT_EQ(Count(written, "<a href=\"#link"), 3u);
  EXPECT_EQ(Count(written, "color: rgb(255, 0, 0)"), 6u);
}

TEST_F(TestReportTest, FifoDumpHas256LinesOfEight) {
  std::vector<uint32_t> readBack(2048);
  for (uint32_t j = 0; j < 2048; ++j) readBack[j] = j;
  ASSERT_TRUE(report_->WriteSequenceReport("FIFO", readBack, {}, 0, 0));
  const std::string text = Written();
  // 2048 words at eight per line make 256 lines, addressed 0x00000000 to 0x000007F8 in steps of 8.
  // The last word, 0x07FF, ends the last line, and 255 breaks separate the lines.
  EXPECT_EQ(Count(text, " 0x07FF <br>\r\n"), 1u);
  for (uint32_t line = 0; line < 256; ++line) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X : ", line * 8);
    ASSERT_EQ(Count(text, address), 1u) << address;
  }
  EXPECT_EQ(Count(text, "<br>\r\n0x"), 255u);
  // With an empty fail list, no value is coloured.
  EXPECT_EQ(Count(text, "color: rgb"), 0u);
}

TEST_F(TestReportTest, EveryLineEndsInCrLfAndTheTextIsWindows1251) {
  // Each line prints the entry's first field, then its third, then its second: {0x100, 0x1,
  // 0x55000040} becomes "0x00000100: 0x55000040 - 0x00000001". The count 0x40000 is printed as
  // 262144.
  const MemErrorEntry entries[] = {{0x100, 0x1, 0x55000040}, {0x200, 0x2, 0x55000080}, {0x300, 0x3, 0x550000C0}};
  ASSERT_TRUE(report_->WriteMemoryReport("Память", 0x40000, entries, 3, 0));
  const std::string text = Written();
  EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n"));
  EXPECT_NE(text.find(Cp("Ошибок : <span style=\"font-weight: bold;\">3</span>. Протестировано : "
                         "<span style=\"font-weight: bold;\">262144</span>.</div>")),
            std::string::npos);
  EXPECT_NE(text.find("0x00000100: 0x55000040 - 0x00000001&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;\r\n"
                      "0x00000200: 0x55000080 - 0x00000002&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;\r\n<br>\r\n"
                      "0x00000300: 0x550000C0 - 0x00000003&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;\r\n</samp>"),
            std::string::npos);
  // The file declares no charset.
  EXPECT_EQ(text.find("charset"), std::string::npos);
}

// A loop run of the internal memory test passes 2^31 words tested in about
// 8200 passes, and a loop of a bus test with a stuck line 2^32 errors: the
// counts line prints them whole.
TEST_F(TestReportTest, CountsOfLongLoopRunsArePrintedWhole) {
  const MemErrorEntry entries[] = {{0x100, 0x1, 0x55000040}};
  struct Case {
    int64_t words, errors;
    const char* line;
  } memory[] = {
      {2620653568, 6662, "<span style=\"font-weight: bold;\">6662</span>. Протестировано : "
                         "<span style=\"font-weight: bold;\">2620653568</span>."},
      {int64_t{1} << 40, (int64_t{1} << 32) + 5, "<span style=\"font-weight: bold;\">4294967301</span>. "
                                                   "Протестировано : <span style=\"font-weight: bold;\">"
                                                   "1099511627776</span>."},
  };
  // Both cases exceed 32 bits in at least one count, and each must appear whole in the counts
  // line.
  for (const Case& c : memory) {
    ASSERT_TRUE(report_->WriteMemoryReport("Память", c.words, entries, c.errors, 0));
    EXPECT_NE(Written().find(Cp(c.line)), std::string::npos) << c.line;
  }
  const std::vector<uint32_t> readBack(kTestWords), failList = {7};
  // The error count (1 << 32) + 7 is printed as 4294967303. The words tested, 65536, come from
  // readBack's size.
  ASSERT_TRUE(report_->WriteSequenceReport("ПЛИС1", readBack, failList, (uint64_t{1} << 32) + 7, 0));
  EXPECT_NE(Written().find(Cp("<span style=\"font-weight: bold;\">4294967303</span>. Протестировано : "
                              "<span style=\"font-weight: bold;\">65536</span>.")),
            std::string::npos);
}

// The block overstates its entry count and progress. Entries() stays at kSdramEntries and
// WordsTested at kSdramRangeEnd / 4, so the report lists exactly kSdramEntries lines while
// printing the error word unchanged.
TEST_F(TestReportTest, SdramEntryCountIsReadNoFurtherThanTheCopiedArea) {
  DspResult result(kSdramResultArea);
  const auto words = result.Words();
  words[sdram_block::kEnd / 4] = kSdramRangeEnd;
  words[sdram_block::kErrors / 4] = 0xFFFFFFFF;
  words[sdram_block::kEntryCount / 4] = 0x7FFFFFFF;
  words[sdram_block::kProgress / 4] = 0xFFFFFFFF;
  ASSERT_EQ(result.Entries().size(), kSdramEntries);
  EXPECT_EQ(result.WordsTested(), int64_t{kSdramRangeEnd / 4});
  ASSERT_TRUE(report_->WriteSdramReport("SDRAM", result.WordsTested(), result.ErrorCount(), result.EntryCount(),
                                        result.Entries(), 0));
  const std::string text = Written();
  EXPECT_EQ(Count(text, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;\r\n"), kSdramEntries);
  // What the DSP said, as it said it.
  EXPECT_NE(text.find(">4294967295</span>"), std::string::npos);
}

TEST_F(TestReportTest, ChannelReportsGroupEntriesByChannel) {
  // The fourth field picks the channel and is shown plus one (0 as channel 1, 5 as channel 6).
  // There are two distinct values, so two headers, and entries keep their input order within a
  // channel.
  const DspErrorEntry entries[] = {{1, 2, 3, 5}, {4, 5, 6, 0}, {7, 8, 9, 5}};
  ASSERT_TRUE(report_->WriteDdcReport("DDC", 100, 3, 3, entries, 0));
  const std::string text = Written();
  const size_t one = text.find(Cp("Ошибки канала 1."));
  const size_t six = text.find(Cp("Ошибки канала 6."));
  ASSERT_NE(one, std::string::npos);
  ASSERT_NE(six, std::string::npos);
  EXPECT_LT(one, text.find("0x00000004: 0x00000005 - 0x00000006"));
  EXPECT_LT(six, text.find("0x00000001: 0x00000002 - 0x00000003"));
  EXPECT_LT(text.find("0x00000001:"), text.find("0x00000007:"));
  EXPECT_EQ(Count(text, Cp("Ошибки канала")), 2u);
  ASSERT_TRUE(report_->WriteSkewReport("Skew", 100, 3, 3, entries, 0));
  // The skew report uses its own column header line in place of the channel grouping.
  EXPECT_NE(Written().find(Cp("<счетчик> : < эталон > - <считано>")), std::string::npos);
}

// A plain file where the folder should be makes the write fail, leaves no path, and leaves the
// file's contents untouched.
TEST_F(TestReportTest, FolderThatIsAFileTakesNoReport) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "Reports") << "not a folder";
  const std::vector<uint32_t> readBack(8);
  EXPECT_FALSE(report_->WriteSequenceReport("x", readBack, {}, 0, 0));
  std::string path;
  EXPECT_FALSE(report_->GetReportPath(&path));
  EXPECT_EQ(testing_support::FileText((folder_ / "Reports").string()), "not a folder");
}

// A second writer in the same folder and second gets the _2 suffix instead of overwriting. Each
// file keeps its own word count (8 and 16), and only those two files exist.
TEST_F(TestReportTest, TwoReportsOfOneSecondKeepTheirOwnFiles) {
  const std::vector<uint32_t> first(8, 1), second(16, 2);
  ASSERT_TRUE(report_->WriteSequenceReport("x", first, {}, 0, 0));
  // Another writer (another page, another program) in the same folder and second.
  CTestReport other((folder_ / "Reports").string());
  other.SetClock([] { return std::time_t{1772600767}; });
  ASSERT_TRUE(other.WriteSequenceReport("x", second, {}, 0, 0));
  std::string a, b;
  ASSERT_TRUE(report_->GetReportPath(&a));
  ASSERT_TRUE(other.GetReportPath(&b));
  EXPECT_EQ(fs::path(a).filename(), "report_2026_03_04_05_06_07.htm");
  EXPECT_EQ(fs::path(b).filename(), "report_2026_03_04_05_06_07_2.htm");
  EXPECT_NE(testing_support::FileText(a).find(">8</span>"), std::string::npos);
  EXPECT_NE(testing_support::FileText(b).find(">16</span>"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Reports"), fs::directory_iterator()), 2);
}

TEST_F(TestReportTest, ReportThatCannotBeWrittenWholeLeavesNothing) {
  std::vector<uint32_t> readBack(2048);
  const std::vector<uint32_t> failList = {1};
  // A disk that takes 4 KB: the report of 2048 words does not fit.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = report_->WriteSequenceReport("x", readBack, failList, 1, 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, xfsz);
  EXPECT_FALSE(written);
  std::string path;
  EXPECT_FALSE(report_->GetReportPath(&path));
  // The folder exists but is empty: the partial file is gone and no path was recorded.
  EXPECT_TRUE(fs::is_empty(folder_ / "Reports"));
}

// DialogReportProgress is a Qt widget, so pruning needs the Qt application.
class ReportPruningTest : public TestReportTest, public WithQtApp {};

TEST_F(ReportPruningTest, TwelveReportsArePrunedToTheTenNewest) {
  const fs::path reports = folder_ / "Reports";
  fs::create_directories(reports);
  // Twelve files are created 20 ms apart. Pruning removes the two oldest and keeps the ten newest.
  for (int i = 0; i < 12; ++i) {
    std::ofstream(reports / ("report_" + std::to_string(i) + ".htm")) << i;
    // Creation times are kept at the file system's clock tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  DialogReportProgress progress(nullptr);
  DeleteOldReports(reports.string(), &progress);
  EXPECT_FALSE(fs::exists(reports / "report_0.htm"));
  EXPECT_FALSE(fs::exists(reports / "report_1.htm"));
  for (int i = 2; i < 12; ++i) EXPECT_TRUE(fs::exists(reports / ("report_" + std::to_string(i) + ".htm"))) << i;
}

TEST(Cp1251Test, ConvertsCyrillicAndRefusesWhatItCannotHold) {
  EXPECT_EQ(ToCp1251("Ошибок нет №1"), std::string("\xCE\xF8\xE8\xE1\xEE\xEA \xED\xE5\xF2 \xB9" "1"));
  // A character the code page cannot hold makes the whole conversion nullopt rather than a partial
  // string.
  EXPECT_EQ(ToCp1251("日本"), std::nullopt);
}

}  // namespace
