// The program as a user runs it: its own process, the machine from
// KESTREL_SIM, exit statuses, standard output kept to the replies, nothing
// on standard error when it is no terminal, and Ctrl-C.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/FileText.h"

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

struct Process {
  int status = -1;
  std::string out, err;
};

class ProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kestrel_process_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                           "_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Starts kestrel with KESTREL_SIM = sim; standard input from stdinFile (or
  // /dev/null), the two outputs into files.
  // stdinFile "": standard input closed.
  pid_t Start(const std::string& sim, const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null") {
    const std::string program = std::string(KESTREL_BIN_FOLDER) + "/kestrel";
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("KESTREL_SIM", sim.c_str(), 1);
      if (stdinFile.empty()) {
        close(0);
      } else {
        dup2(open(stdinFile.c_str(), O_RDONLY), 0);
      }
      dup2(open((folder_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open((folder_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }
  Process Finish(pid_t pid) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    Process p;
    p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    p.out = testing_support::FileText(folder_ / "out");
    p.err = testing_support::FileText(folder_ / "err");
    return p;
  }
  Process Kestrel(const std::string& sim, const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null") {
    return Finish(Start(sim, args, stdinFile));
  }

  fs::path folder_;
};

TEST_F(ProcessTest, InfoOnTheSimulatedMachine) {
  const Process p = Kestrel("boards=2;config=2;chips=2", {"--board", "1", "--json", "info"});
  ASSERT_EQ(p.status, 0) << p.err;
  const auto j = nlohmann::json::parse(p.out);
  EXPECT_EQ(j["boards"], nlohmann::json({0, 1}));
  EXPECT_EQ(j["configuration"], 2);
  EXPECT_TRUE(j["chipIds"][2].is_null());
  EXPECT_EQ(p.err, "");
}

TEST_F(ProcessTest, BoardThatCannotBeSetUpGivesTheMonitorsMessage) {
  const Process p = Kestrel("faults=fpga_done_stuck_high", {"info"});
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.out, "");
  EXPECT_NE(p.err.find("Ошибка 10006. Ошибка при инициализации устройства."), std::string::npos) << p.err;
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
}

TEST_F(ProcessTest, NoBoardGivesTheMonitorsMessage) {
  const Process p = Kestrel("vendor=0x1234", {"--json", "read", "0"});
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("Устройство KESTREL не найдено."), std::string::npos) << p.err;
  // Standard output holds the one JSON object and nothing else.
  const auto j = nlohmann::json::parse(p.out);
  EXPECT_EQ(j["status"], 2);
}

TEST_F(ProcessTest, FailingTestExitsOneWithItsReport) {
  const Process p = Kestrel("faults=emifb_stuck_line:5:0", {"--json", "test", "fpga2", "--reports", folder_.string()});
  EXPECT_EQ(p.status, 1) << p.err;
  const auto j = nlohmann::json::parse(p.out);
  EXPECT_EQ(j["passed"], false);
  EXPECT_EQ(j["tests"][0]["errors"], 32768);
  EXPECT_TRUE(fs::exists(j["tests"][0]["report"].get<std::string>()));
  // No terminal: no progress bar.
  EXPECT_EQ(p.err, "");
}

TEST_F(ProcessTest, ScriptFromStandardInputIsJsonLines) {
  std::ofstream(folder_ / "script") << "info\nwrite 0x20000 5\nread 0x20000\n";
  const Process p = Kestrel("", {"--json", "script", "-"}, (folder_ / "script").string());
  ASSERT_EQ(p.status, 0) << p.err;
  std::istringstream lines(p.out);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2]["values"], nlohmann::json({5}));
}

// Ctrl-C, a service manager's SIGTERM and a closed terminal's SIGHUP all stop
// a run the way the page's Stop does: what ran is printed, the verdict is
// "not passed", and the reports are whole.
class StopSignalTest : public ProcessTest, public testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, StopsALoopRunAndEndsWithItsVerdict) {
  const fs::path reports = folder_ / "reports";
  const pid_t pid = Start("faults=emifb_stuck_line:1:1", {"--json", "test", "fpga1", "--loop", "0", "--reports", reports.string()});
  // Stopped once a pass has certainly been printed: each is, as it ends.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < limit &&
         testing_support::FileText(folder_ / "out").find('\n') == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, GetParam());
  const Process p = Finish(pid);
  EXPECT_EQ(p.status, 1) << p.err;
  std::istringstream lines(p.out);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_GE(objects.size(), 2u) << p.out;
  EXPECT_EQ(objects.front()["pass"], 1);
  EXPECT_EQ(objects.front()["tests"][0]["errors"], 32768);
  EXPECT_EQ(objects.back()["passed"], false);
  EXPECT_EQ(objects.back()["stopped"], true);
  // Every report there is whole; none is left half-made.
  for (const auto& entry : fs::directory_iterator(reports)) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("report_")) << entry.path();
    EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

struct Refusal {
  const char* label;
  const char* sim;
  std::vector<std::string> args;
  const char* stdinFile;  // "": closed
  const char* named;      // what the message must name
};

// Cases print as their label.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.label; }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RefusalTest : public ProcessTest, public testing::WithParamInterface<Refusal> {};

// What cannot be had (a machine the model refuses, an input that cannot be
// read) is refused with exit 2: the message on standard error, and under
// --json the one object on standard output.
TEST_P(RefusalTest, IsOneJsonErrorWithStatusTwo) {
  const Process p = Kestrel(GetParam().sim, GetParam().args, GetParam().stdinFile);
  EXPECT_EQ(p.status, 2) << p.err;
  // One message of the program's own (the board library's lines may come before it).
  EXPECT_EQ(Count(p.err, "kestrel: "), 1u) << p.err;
  EXPECT_NE(p.err.find(GetParam().named), std::string::npos) << p.err;
  nlohmann::json j;
  ASSERT_NO_THROW(j = nlohmann::json::parse(p.out)) << p.out;
  EXPECT_EQ(j["status"], 2);
  EXPECT_NE(j["error"].get<std::string>().find(GetParam().named), std::string::npos) << j;
}

const Refusal kRefusals[] = {
    {"BadMachine", "boards=x", {"--json", "info"}, "/dev/null", "KESTREL_SIM"},
    {"BadMachineOnAnyCommand", "faults=no_such_fault", {"--json", "read", "0"}, "/dev/null", "KESTREL_SIM"},
    {"ClosedStandardInput", "", {"--json", "script", "-"}, "", "\"-\""},
    {"UnreadableScript", "", {"--json", "script", "/proc/self/mem"}, "/dev/null", "/proc/self/mem"},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
