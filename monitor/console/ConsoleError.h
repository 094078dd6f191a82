#pragma once
// A command that cannot go on: its one-line message and the exit status.

#include <stdexcept>
#include <string>

namespace console {

enum ExitStatus : int {
  kExitOk = 0,
  kExitFailed = 1,  // a test found errors or waited in vain; the board did not do what was asked
  kExitUsage = 2,   // bad usage or input, or a board that cannot be set up
};

class ConsoleError : public std::runtime_error {
 public:
  ConsoleError(int status, const std::string& message) : std::runtime_error(message), m_status(status) {}
  int Status() const { return m_status; }

 private:
  int m_status;
};

// Bad usage or input (exit status 2).
inline ConsoleError UsageError(const std::string& message) { return ConsoleError(kExitUsage, message); }
// The board did not do what was asked (exit status 1).
inline ConsoleError BoardError(const std::string& message) { return ConsoleError(kExitFailed, message); }

}  // namespace console
