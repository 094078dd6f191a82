// kestrel_machine as a user runs it: what it prints and how it exits, for a
// good machine, a bus whose board the driver refuses, and a bad KESTREL_SIM.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/Modules.h"
#include "tests/support/ShellRun.h"

namespace {

using testing_support::ShellRun;

ShellRun Machine(const std::string& config) {
  return testing_support::RunShell("KESTREL_SIM='" + config + "' '" + os::ExecutableFolder() + "kestrel_machine'");
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MachineTool, ExitsByWhetherABoardStartedAndSaysWhyNot) {
  const ShellRun good = Machine("boards=2");
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_EQ(Count(good.output, "started"), 2u) << good.output;

  const ShellRun other = Machine("vendor=0x1234");
  EXPECT_EQ(other.status, 1) << other.output;
  EXPECT_NE(other.output.find("start failed: not a KESTREL-1"), std::string::npos) << other.output;
  EXPECT_NE(other.output.find("no board started"), std::string::npos) << other.output;
}

TEST(MachineTool, ABadConfigurationNamesTheVariableOnce) {
  const ShellRun bad = Machine("boards=x");
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_EQ(Count(bad.output, "KESTREL_SIM: "), 1u) << bad.output;
  EXPECT_NE(bad.output.find("'boards'"), std::string::npos) << bad.output;
}

}  // namespace
