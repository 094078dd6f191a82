// The synchronous interface tests and the full test run by name: the sound
// board passes, each fault fails the test that catches it with the page's
// verdict, and Ctrl-C in the full run stops it the way the page's Stop does.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/kestrel/KestrelRig.h"
#include "tests/support/ClockMode.h"

namespace kestrel_test {
namespace {

const std::vector<std::string> kRunSteps = {"run-iram", "run-sdram", "run-fpga1", "run-fpga2",
                                            "run-isl",  "run-adc",   "run-ddc",   "run-skew"};

std::string ReportText(const nlohmann::json& entry) {
  std::ifstream in(entry["report"].get<std::string>(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(KestrelTest, SoundBoardPassesTheSynchronousTestsAndTheFullRun) {
  Boot();
  const Outcome run = Kestrel({"--json", "test", "adc-pci", "adc-edma", "ddc-quick", "ddc-full", "skew", "skew-ddc",
                               "all", "--reports", Folder().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = run.Object();
  EXPECT_EQ(j["passed"], true);
  std::vector<std::string> names;
  for (const auto& t : j["tests"]) {
    names.push_back(t["name"]);
    EXPECT_EQ(t["errors"], 0) << t;
    EXPECT_EQ(t["timeout"], false) << t;
    EXPECT_EQ(t["skipped"], false) << t;
    EXPECT_TRUE(t["report"].is_null()) << t;
  }
  std::vector<std::string> expected = {"adc-pci", "adc-edma", "ddc-quick", "ddc-full", "skew", "skew-ddc"};
  expected.insert(expected.end(), kRunSteps.begin(), kRunSteps.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(j["tests"][0]["words"], 2048);
  EXPECT_EQ(j["tests"][2]["words"], 16 * 2048);
  // The full run's rows count no words.
  EXPECT_TRUE(j["tests"][6]["words"].is_null());
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

// A fault, the test that catches it, and what its row and report show.
struct SyncFault {
  const char* label;
  const char* test;
  void (*fault)(sim::Faults&);
  int errors;
  bool timeout;
  const char* verdict;  // the row's text
  const char* inReport;  // ASCII the report must hold; nullptr: no report
};

void PrintTo(const SyncFault& c, std::ostream* os) { *os << c.label; }

class ConsoleSyncFaultTest : public KestrelTest, public testing::WithParamInterface<SyncFault> {};

TEST_P(ConsoleSyncFaultTest, FailsWithThePagesVerdictAndReport) {
  const SyncFault& c = GetParam();
  sim::BoardConfig board = Board();
  c.fault(board.faults);
  Boot({board});
  const Outcome text = Kestrel({"test", c.test, "--reports", Folder().string()});
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_NE(text.out.find(c.verdict), std::string::npos) << text.out;
  const Outcome json = Kestrel({"--json", "test", c.test, "--reports", Folder().string()});
  EXPECT_EQ(json.status, 1);
  const auto t = json.Object()["tests"][0];
  EXPECT_EQ(t["errors"], c.errors);
  EXPECT_EQ(t["timeout"], c.timeout);
  if (!c.inReport) {
    EXPECT_TRUE(t["report"].is_null());
    return;
  }
  ASSERT_TRUE(t["report"].is_string());
  EXPECT_NE(ReportText(t).find(c.inReport), std::string::npos);
}

const SyncFault kSyncFaults[] = {
    // The word after the gap is the one failure; the report marks it.
    {"DroppedAdcWord", "adc-pci", [](sim::Faults& f) { f.fifoDropAfter = 1000; }, 1, false, "Ошибок: 1",
     "link0"},
    {"RepeatedAdcWordByEdma", "adc-edma", [](sim::Faults& f) { f.fifoRepeatAfter = 700; }, 1, false, "Ошибок: 1",
     "link0"},
    {"EdmaNeverCompletes", "adc-edma", [](sim::Faults& f) { f.edmaNeverCompletes = 5u; }, 0, true,
     "Ошибка ожидания", nullptr},
    {"DroppedDdcWord", "ddc-quick", [](sim::Faults& f) { f.ddcFifoDropAfter = 3000u; }, 1, false, "Ошибок: 1",
     "0x00000BB8"},
    {"DdcProgramStalls", "ddc-full", [](sim::Faults& f) { f.programStall = sim::ProgramStall{200, {}}; }, 0, true,
     "Ошибка ожидания", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, ConsoleSyncFaultTest, testing::ValuesIn(kSyncFaults),
                         [](const auto& info) { return std::string(info.param.label); });

// Only pauses and the stalled steps' time-outs to wait out: the fast clock.
TEST_F(KestrelTest, FullRunShowsTheStepsAStalledProgramTimesOut) {
  testing_support::ClockMode fast(machine::Mode::Fast);
  sim::BoardConfig board = Board();
  board.faults.programStall = sim::ProgramStall{200, {}};
  Boot({board});
  const Outcome run = Kestrel({"--json", "test", "all"});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto tests = run.Object()["tests"];
  ASSERT_EQ(tests.size(), 8u);
  for (size_t s = 0; s < 8; ++s) {
    const bool ddcStep = s >= 6;
    EXPECT_EQ(tests[s]["timeout"], ddcStep) << tests[s];
    EXPECT_EQ(tests[s]["errors"], 0) << tests[s];
  }
  const Outcome text = Kestrel({"test", "all"});
  EXPECT_NE(text.out.find("run-ddc      Ошибка ожидания"), std::string::npos) << text.out;
}

TEST_F(KestrelTest, CtrlCStopsTheFullRunAndTheBoardPassesAfter) {
  Boot();
  // Stopped once step 2 shows: step 1 has passed, the run stops in step 2
  // (or in a later one, should a step end before the stop arrives), the
  // steps after it never began.
  const Outcome run = KestrelStoppedOnProgress({"--json", "test", "all"}, kRunSteps[1]);
  EXPECT_EQ(run.status, 1) << run.err;
  const auto tests = run.Object()["tests"];
  ASSERT_EQ(tests.size(), 8u);
  EXPECT_EQ(tests[0]["stopped"], false) << tests[0];
  EXPECT_EQ(tests[0]["errors"], 0);
  size_t firstStopped = 8;
  for (size_t s = 0; s < 8; ++s)
    if (tests[s]["stopped"] == true) {
      firstStopped = std::min(firstStopped, s);
      EXPECT_EQ(tests[s]["errors"], 0) << tests[s];
    }
  ASSERT_LT(firstStopped, 8u);
  for (size_t s = firstStopped; s < 8; ++s) EXPECT_EQ(tests[s]["stopped"], true) << s;
  stop_ = false;
  EXPECT_EQ(Kestrel({"test", "sdram-quick", "fpga1", "ddc-quick"}).status, 0);
}

}  // namespace
}  // namespace kestrel_test
