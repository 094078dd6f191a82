/*
 * Builds the console's command line on a CLI11 app. Groups and commands become subcommands, and
 * each command's builder is kept in the order it was added, so that after parsing Chosen can find
 * the command the line named and hand back its builder. The free functions check arguments before
 * anything reaches the board, throwing UsageError with the console's messages, and format words
 * the way the pages show them.
 */
#include "monitor/console/Command.h"

#include <cstdio>

#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "common/BoardMap.h"
#include "monitor/core/DspAccess.h"
#include "monitor/core/NumberField.h"
#include "monitor/core/ReadNumberField.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

// A command's own help flag is made before the group of its options is
// known: it joins them here.
void InOptionsGroup(CLI::App* command) {
  if (CLI::Option* help = command->get_help_ptr()) help->group(Text(kLabelOptions));
}

}  // namespace

// Calling this twice with one name returns the first group, with the first description. Add looks
// groups up by name, so a group must exist before any "group command" path is added to it.
CLI::App* CommandSet::Group(const std::string& name, uint32_t description) {
  auto found = groups_.find(name);
  if (found != groups_.end()) return found->second;
  CLI::App* group = app_.add_subcommand(name, Text(description));
  group->group(Text(kLabelCommands));
  InOptionsGroup(group);
  groups_[name] = group;
  return group;
}

CLI::App* CommandSet::Add(const std::string& path, uint32_t description, uint32_t example, Builder build) {
  const size_t blank = path.find(' ');
  CLI::App* parent = &app_;
  std::string name = path;
  if (blank != std::string::npos) {
    // Only the first blank splits the path, so "dma read" goes under group "dma". groups_.at
    // throws std::out_of_range if Group did not make that group first.
    parent = groups_.at(path.substr(0, blank));
    name = path.substr(blank + 1);
  }
  CLI::App* command = parent->add_subcommand(name, Text(description));
  command->group(Text(kLabelCommands));
  command->footer(Text(example));
  InOptionsGroup(command);
  commands_.push_back({path, {command, std::move(build)}});
  return command;
}

// Commands are checked before groups. A group only counts when none of its commands was parsed,
// which means the group was named alone, and that is refused.
std::pair<std::string, Builder> CommandSet::Chosen() const {
  for (const auto& [path, entry] : commands_)
    if (entry.first->parsed()) return {path, entry.second};
  for (const auto& [name, group] : groups_)
    if (group->parsed()) throw UsageError(Format(kMsgGroupNeedsCommand, name.c_str(), name.c_str()));
  // An empty path with an empty builder tells the caller that the line named no command.
  return {};
}

uint32_t NumberArgument(const std::string& name, const std::string& text, uint32_t lower, uint32_t upper) {
  if (auto value = monitor::ParseNumberField(text, lower, upper)) return *value;
  const std::string range = Format(monitor::kNumberRangeMessage, lower, upper);
  throw UsageError(Format(kMsgBadNumber, name.c_str(), text.c_str(), range.c_str()));
}

// An in-range value returns at once. Otherwise it goes through the text check, so the refusal has
// the same wording: for example, -1 with [0, 7] fails as "-1".
uint32_t NumberArgument(const std::string& name, int64_t value, uint32_t lower, uint32_t upper) {
  if (value >= lower && value <= upper) return static_cast<uint32_t>(value);
  return NumberArgument(name, std::to_string(value), lower, upper);
}

void CheckBlock(uint32_t address, uint32_t count) {
  // The arithmetic is 64-bit so that an end past 0xFFFFFFFF is caught instead of wrapping. For
  // example, address 0xFFFFFFFC with count 2 and unit 4 gives last 0x100000003, which is refused.
  const uint64_t unit = monitor::IsExternalBus(address) ? 2 : 4;
  const uint64_t last = address + uint64_t{count} * unit - 1;
  if (last > 0xFFFFFFFF) throw UsageError(Format(kMsgBlockWraps, "ADDR", Hex32(address).c_str(), count));
  // A block that starts below a boundary and ends at or past it would span both access widths, so
  // it is refused.
  for (const uint32_t boundary : {boardmap::kExternalBusBase, boardmap::kExternalBusEnd})
    if (address < boundary && last >= boundary)
      throw UsageError(Format(kMsgBlockCrossesClass, "ADDR", Hex32(address).c_str(), count, Hex32(boundary).c_str()));
}

const std::string& Required(const std::string& name, const std::string& text) {
  if (text.empty()) throw UsageError(Format(kMsgMissingArgument, name.c_str()));
  return text;
}

// Indent -1 gives a single line, and the replace handler keeps dump from throwing on bytes that
// are not UTF-8.
std::string JsonLine(const nlohmann::json& object) {
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

}  // namespace console
