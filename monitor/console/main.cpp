// kestrel: the monitor's console front end. See Console.h.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "monitor/console/Console.h"
#include "monitor/core/ProgramLanguage.h"

namespace {

std::atomic<bool> g_stop{false};

// Ctrl-C, and the signals a service manager or a closed terminal sends: the
// first stops what runs the way a page's Stop does, so that the run is
// reported and its report finished; a second one ends the program at once.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnStopSignal(int) {
  g_stop.store(true);
  for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
  // The board library writes its one-line failure reports to standard
  // output; the replies keep the real one to themselves (JSON stays JSON) and
  // the libraries' lines go to standard error.
  std::FILE* out = stdout;
  const int replies = dup(STDOUT_FILENO);
  if (replies >= 0) {
    if (std::FILE* stream = fdopen(replies, "w")) {
      out = stream;
      dup2(STDERR_FILENO, STDOUT_FILENO);
    }
  }
  for (int signal : kStopSignals) std::signal(signal, OnStopSignal);
  monitor::UseLanguage("");  // the locale's, unless --lang names another
  console::ConsoleIo io;
  io.out = out;
  io.err = stderr;
  io.progress = isatty(STDERR_FILENO) ? stderr : nullptr;
  io.stop = &g_stop;
  const int status = console::RunConsole(std::vector<std::string>(argv + 1, argv + argc), io);
  std::fflush(out);
  return status;
}
