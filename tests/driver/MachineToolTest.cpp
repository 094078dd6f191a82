// kestrel_machine as a user runs it: what it prints and how it exits, for a
// good machine, a bus whose board the driver refuses, and a bad KESTREL_SIM.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/os/Modules.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error together
};

ToolRun Machine(const std::string& config) {
  const std::string command =
      "KESTREL_SIM='" + config + "' '" + os::ExecutableFolder() + "kestrel_machine' 2>&1";
  ToolRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MachineTool, ExitsByWhetherABoardStartedAndSaysWhyNot) {
  const ToolRun good = Machine("boards=2");
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_EQ(Count(good.output, "started"), 2u) << good.output;

  const ToolRun other = Machine("vendor=0x1234");
  EXPECT_EQ(other.status, 1) << other.output;
  EXPECT_NE(other.output.find("start failed: not a KESTREL-1"), std::string::npos) << other.output;
  EXPECT_NE(other.output.find("no board started"), std::string::npos) << other.output;
}

TEST(MachineTool, ABadConfigurationNamesTheVariableOnce) {
  const ToolRun bad = Machine("boards=x");
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_EQ(Count(bad.output, "KESTREL_SIM: "), 1u) << bad.output;
  EXPECT_NE(bad.output.find("'boards'"), std::string::npos) << bad.output;
}

}  // namespace
