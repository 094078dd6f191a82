#pragma once
// The commands of the console program. Each command is added to the command
// line with its arguments and, once the line is parsed, checks every argument
// before anything touches the board: what it returns is the action that then
// runs on the session's board and fills the reply.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "monitor/console/ConsoleError.h"

namespace CLI {
class App;
}

namespace console {

class Session;

// Prints part of a reply at once, for a command that goes on for long (a
// test's passes as each ends): a JSON object ("command" added) under --json,
// else the text; a warning line on standard error.
struct ReplyStream {
  bool json = false;
  std::function<void(nlohmann::json)> object;
  std::function<void(const std::string&)> text;
  std::function<void(const std::string&)> warning;
};

// What a command tells: one JSON object (--json) or readable lines.
struct Reply {
  nlohmann::json json = nlohmann::json::object();
  std::string text;
  int status = kExitOk;
  std::vector<std::string> warnings;  // one-line messages for standard error
  bool silent = false;                // printed already (a script's lines print their own)
  ReplyStream stream;
};

// One JSON line of any bytes: text that is not UTF-8 (a file name, an
// argument) comes out with U+FFFD in place of each bad byte.
std::string JsonLine(const nlohmann::json& object);

using Action = std::function<void(Session&, Reply&)>;
// Runs after parsing; throws UsageError for an argument it refuses.
using Builder = std::function<Action()>;

class CommandSet {
 public:
  explicit CommandSet(CLI::App& app) : app_(app) {}

  // Adds the command `path` ("read", or "dma read" inside its group) with the
  // string ids of its description and example; returns the command's own
  // parser to add its arguments to.
  CLI::App* Add(const std::string& path, uint32_t description, uint32_t example, Builder build);
  // A group of commands ("dma", "chip", "module").
  CLI::App* Group(const std::string& name, uint32_t description);

  // The command the parsed line chose ("" when none) and its builder.
  std::pair<std::string, Builder> Chosen() const;

 private:
  CLI::App& app_;
  std::map<std::string, CLI::App*> groups_;
  std::vector<std::pair<std::string, std::pair<CLI::App*, Builder>>> commands_;
};

// A number argument read like the monitor's fields ("0x" and hex digits, or
// decimal) within [lower, upper]; a UsageError naming the argument otherwise.
uint32_t NumberArgument(const std::string& name, const std::string& text, uint32_t lower, uint32_t upper);
// The same check of a number another front end already holds as a number.
uint32_t NumberArgument(const std::string& name, int64_t value, uint32_t lower, uint32_t upper);
// A block of count elements from address, each of the width the address
// takes (16 bits on the external bus, else 32): refused (UsageError naming
// ADDR) when its end passes 0xFFFFFFFF or it runs into an area of the other
// width, which would be reached with the wrong accesses.
void CheckBlock(uint32_t address, uint32_t count);
// A positional that must be there.
const std::string& Required(const std::string& name, const std::string& text);

// Formats a 32-bit word as the pages show it.
std::string Hex32(uint32_t value);

}  // namespace console
