#pragma once
// The monitor's one option: "/board " followed by one character that names the
// board, '1' for board index 0, '2' for index 1 and so on. The character must
// stand alone (the end of the line or a blank after it).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace monitor {

struct BoardOption {
  int32_t board = 0;      // zero-based index
  bool valid = true;      // false: no lone character, or it names no board 0-15
  std::string given;      // the option as written, for the message
};

// The board index the command line selects (0 without the option). An index
// outside 0-15 is never returned: valid is false instead.
BoardOption ParseBoardOption(std::string_view commandLine);

// The program's arguments joined by blanks, the way the platform hands a
// command line to a program.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace monitor
