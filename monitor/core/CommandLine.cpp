#include "monitor/core/CommandLine.h"

#include <algorithm>

namespace monitor {

namespace {

constexpr std::string_view kOption = "/board ";
constexpr int32_t kBoards = 16;

}  // namespace

BoardOption ParseBoardOption(std::string_view commandLine) {
  BoardOption option;
  const size_t at = commandLine.find(kOption);
  if (at == std::string_view::npos) return option;
  const size_t position = at + kOption.size();
  // The board is one character: "/board 20" names no board (read as board
  // 2 it would open the wrong one), nor does a bare "/board ".
  const size_t end = std::min(commandLine.find(' ', position), commandLine.size());
  option.given = std::string(commandLine.substr(at, end - at));
  if (end != position + 1) {
    option.valid = false;
    return option;
  }
  const int32_t index = static_cast<unsigned char>(commandLine[position]) - '1';
  option.valid = index >= 0 && index < kBoards;
  option.board = option.valid ? index : 0;
  return option;
}

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace monitor
