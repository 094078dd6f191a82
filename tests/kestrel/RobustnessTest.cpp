// The console under careless input, failing disks and stops: every byte a
// user can pass comes back as valid JSON with a status that says what
// happened, a file that cannot be written whole leaves the earlier one as it
// was, and a stopped test is never reported as passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include "tests/kestrel/KestrelRig.h"
#include "tests/support/FileText.h"

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

const std::string kSample2 = std::string(KESTREL_BIN_FOLDER) + "/sample2.a0";

struct AnyBytes {
  const char* label;
  std::vector<std::string> args;  // "%/name": a path in the test's folder; "%program/name": sample2 copied there
  std::string stdinText;
  bool failingBoard;  // FPGA1's bus with a stuck line: fpga1 fails and writes its report
  int status;
};

// Cases print as their label.
void PrintTo(const AnyBytes& c, std::ostream* os) { *os << c.label; }

class AnyBytesTest : public KestrelTest, public testing::WithParamInterface<AnyBytes> {};

TEST_P(AnyBytesTest, ComeOutAsOneValidJsonObjectWithTheStatus) {
  sim::BoardConfig board = Board();
  if (GetParam().failingBoard) board.faults.emifbStuckLine = sim::StuckLine{3, true};
  Boot({board});
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    if (arg.starts_with("%/")) arg = (Folder() / arg.substr(2)).string();
    if (arg.starts_with("%program/")) {
      arg = (Folder() / arg.substr(9)).string();
      fs::copy_file(kSample2, arg);
    }
    args.push_back(arg);
  }
  const Outcome run = Kestrel(args, GetParam().stdinText);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  // parse() refuses text that is not UTF-8: each line must be JSON as it is.
  std::vector<nlohmann::json> objects;
  ASSERT_NO_THROW(objects = run.Objects()) << run.out;
  ASSERT_EQ(objects.size(), 1u) << run.out;
  EXPECT_TRUE(objects[0].contains("command")) << objects[0];
  // A refusal tells its status; a failing test tells its verdict.
  if (objects[0].contains("error")) {
    EXPECT_EQ(objects[0]["status"], GetParam().status) << objects[0];
  } else {
    EXPECT_EQ(objects[0].value("passed", true), GetParam().status == 0) << objects[0];
  }
}

const AnyBytes kAnyBytes[] = {
    {"ArgumentNotUtf8", {"--json", "read", "\xff"}, "", false, 2},
    {"OptionNotUtf8", {"--json", "info", "--\xe9"}, "", false, 2},
    {"ProgramNameNotUtf8", {"--json", "load", "%program/lat\xe9.a0", "--start"}, "", false, 0},
    {"MissingFileNameNotUtf8", {"--json", "load", "%/lat\xe9.a0"}, "", false, 2},
    {"SavedFileNameNotUtf8", {"--json", "module", "save", "%/m\xe9.vornex"}, "", false, 0},
    {"ReportFolderNotUtf8", {"--json", "test", "fpga1", "--reports", "%/rep\xe9"}, "", true, 1},
    {"ScriptLineNotUtf8", {"--json", "script", "-"}, "read \xff\n", false, 2},
    {"ScriptNameNotUtf8", {"--json", "script", "%/scr\xe9\xff.txt"}, "", false, 2},
    {"HelpUnderJson", {"--json", "--help"}, "", false, 0},
    {"CommandHelpUnderJson", {"--json", "dma", "read", "--help"}, "", false, 0},
    {"ScriptWithoutCommands", {"--json", "script", "-"}, "# nothing to do\n\n", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, AnyBytesTest, testing::ValuesIn(kAnyBytes),
                         [](const auto& info) { return std::string(info.param.label); });

struct FailedOutput {
  const char* label;
  const char* file;               // the file's name in the test's folder
  std::vector<std::string> args;  // "%out": the file's path
};

// Cases print as their label.
void PrintTo(const FailedOutput& c, std::ostream* os) { *os << c.label; }

// Every file these commands write is larger than the limit the process may
// write, as on a disk that is full.
class FailedOutputTest : public KestrelTest, public testing::WithParamInterface<FailedOutput> {
 protected:
  static constexpr rlim_t kWritable = 4096;

  Outcome OnAFullDisk(const std::vector<std::string>& args) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = kWritable;
    const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    Outcome run = Kestrel(args);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, xfsz);
    return run;
  }
};

TEST_P(FailedOutputTest, LeavesTheEarlierFileAndNoFragmentAndSaysTheBoardWasUsed) {
  Boot();
  const std::string out = File(GetParam().file, "earlier");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "%out" ? out : arg);
  const Outcome run = OnAFullDisk(args);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().file), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(testing_support::FileText(out), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1) << "a fragment is left";

  // With room the same command replaces the file whole.
  const Outcome room = Kestrel(args);
  EXPECT_EQ(room.status, 0) << room.err;
  EXPECT_GT(fs::file_size(out), kWritable);
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

const FailedOutput kFailedOutputs[] = {
    {"DmaRead", "block.bin", {"dma", "read", "0x20000", "0x1000", "--out", "%out"}},
    {"Capture", "adc.csv", {"capture", "adc", "--out", "%out"}},
    {"ModuleSave", "board.vornex", {"module", "save", "%out"}},
    {"ChipSave", "chip.isl", {"chip", "save", "0", "%out"}},
};

INSTANTIATE_TEST_SUITE_P(Table, FailedOutputTest, testing::ValuesIn(kFailedOutputs),
                         [](const auto& info) { return std::string(info.param.label); });

struct StoppedRun {
  const char* label;
  std::vector<std::string> args;
  bool looped;  // a JSON line a pass, then the sum
};

// Cases print as their label.
void PrintTo(const StoppedRun& c, std::ostream* os) { *os << c.label; }

class StoppedRunTest : public KestrelTest, public testing::WithParamInterface<StoppedRun> {};

// Ctrl-C came before the tests could run: whatever ran, the run has not
// passed, and the tests it never began are marked stopped.
TEST_P(StoppedRunTest, IsNeverReportedAsPassed) {
  Boot();
  stop_ = true;
  std::vector<std::string> args{"--json", "test"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const Outcome run = Kestrel(args);
  EXPECT_EQ(run.status, 1) << run.err;
  const auto objects = run.Objects();
  ASSERT_FALSE(objects.empty());
  const nlohmann::json& last = objects.back();
  EXPECT_EQ(last["passed"], false) << last;
  EXPECT_EQ(last["stopped"], true) << last;
  const nlohmann::json& tests = GetParam().looped ? objects.front()["tests"] : last["tests"];
  ASSERT_EQ(tests.size(), GetParam().args.size() - (GetParam().looped ? 2 : 0)) << run.out;
  for (const auto& t : tests) EXPECT_EQ(t["stopped"], true) << t;
}

const StoppedRun kStoppedRuns[] = {
    {"SingleRun", {"fpga1", "iram-quick"}, false},
    {"CountedLoop", {"fpga1", "--loop", "3"}, true},
    {"EndlessLoop", {"fpga1", "adc-pci", "--loop", "0"}, true},
};

INSTANTIATE_TEST_SUITE_P(Table, StoppedRunTest, testing::ValuesIn(kStoppedRuns),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
