#pragma once
// Runs a shell command line as a user would type it, for tests of the build's
// programs: its exit status and what it wrote, standard error included.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct ShellRun {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string output;  // standard output and error together
};

inline ShellRun RunShell(const std::string& command) {
  ShellRun run;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace testing_support
