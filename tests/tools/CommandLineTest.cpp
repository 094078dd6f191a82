// Every program of the build answers --help with its usage and exits 0, and
// refuses an unknown option with a non-zero status, writing no file: a mistyped
// option must never become an output file named after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/os/Modules.h"
#include "tests/support/ShellRun.h"

namespace {

namespace fs = std::filesystem;

// A tool, and arguments that it would accept: the unknown option comes on
// top of them, so the refusal can only be for the option.
struct Tool {
  const char* name;
  const char* arguments;
};

void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

class ToolCommandLine : public ::testing::TestWithParam<Tool> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestrel_tools_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the tool in an empty folder of its own.
  testing_support::ShellRun Start(const std::string& arguments) const {
    return testing_support::RunShell("cd '" + folder_.string() + "' && '" + os::ExecutableFolder() +
                                     GetParam().name + "' " + arguments);
  }

  bool FolderEmpty() const { return fs::is_empty(folder_); }

  fs::path folder_;
};

TEST_P(ToolCommandLine, HelpPrintsTheUsageAndWritesNothing) {
  const testing_support::ShellRun run = Start("--help");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Usage"), std::string::npos) << run.output;
  EXPECT_TRUE(FolderEmpty());
}

TEST_P(ToolCommandLine, AnUnknownOptionIsRefusedAndWritesNothing) {
  const testing_support::ShellRun run = Start(std::string("--no-such-option ") + GetParam().arguments);
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("--no-such-option"), std::string::npos) << run.output;
  EXPECT_TRUE(FolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Programs, ToolCommandLine,
                         ::testing::Values(Tool{"kestrel_fpgaimage", "out.bin"}, Tool{"kestrel_programimage", "193 out.a0"},
                                           Tool{"kestrel_switchbitmaps", "."}, Tool{"kestrel_ledbitmap", "led.png"},
                                           Tool{"kestrel_machine", ""}, Tool{"vornexconfig", "--chip 2 chip.isl"},
                                           Tool{"kestrel_gallery", ""}, Tool{"KESTREL_monitor", ""}),
                         [](const ::testing::TestParamInfo<Tool>& info) { return std::string(info.param.name); });

}  // namespace
