#pragma once
// The console front end of the monitor: `kestrel [--board N] [--json] COMMAND
// [ARGS]`. Parses the command line, checks every argument before the board is
// touched, runs the command on the board and prints its reply: readable lines,
// or one JSON object per command (--json). `script` runs a file of such lines
// on the same board. Returns the exit status: 0 done, 1 a test failed or the
// board did not do what was asked, 2 bad usage or a board that cannot be set up.

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "monitor/core/LibraryBinding.h"

namespace console {

struct ConsoleIo {
  std::FILE* out = stdout;         // replies
  std::FILE* err = stderr;         // messages
  std::FILE* progress = nullptr;   // progress bars: a terminal, or nullptr
  std::FILE* in = stdin;           // `script -`
  const std::atomic<bool>* stop = nullptr;  // Ctrl-C
  monitor::LibraryFiles libraries;
};

// args: the arguments after the program's name.
int RunConsole(const std::vector<std::string>& args, const ConsoleIo& io);

class Session;

// What one command line run by another front end gave: the command's JSON
// object ("command" included), its exit status (1: a test found errors) and
// the one-line messages it would have put on standard error.
struct CommandResult {
  nlohmann::json json;
  int status = 0;
  std::vector<std::string> warnings;
};

// Runs one command line (as typed after `kestrel`, no `script`, no --help) on
// a session another front end holds open (the Python module), checked and
// run exactly as the console does. A refused argument throws ConsoleError
// (exit status 2) before the board is touched; a command that fails throws
// ConsoleError with the console's message and status.
CommandResult RunCommand(const std::vector<std::string>& args, Session& session);

}  // namespace console
