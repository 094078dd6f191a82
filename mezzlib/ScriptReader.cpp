/*
 * Reads a text script of register writes into a chip configuration. Each line is split into
 * blank-separated fields and checked against the wr216 form. ScriptTarget then maps its address
 * onto a global, control, instruction or coefficient word. The writes land in a heap copy, which
 * is committed only after the whole file reads cleanly and reaches the line count.
 */
#include "mezzlib/ScriptReader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "mezzlib/FileHandle.h"

namespace vornex {
namespace {

constexpr int kLineLength = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Runs of blanks, and the line's own newline, yield no empty fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The whole field, "0x" and hex digits, within 32 bits.
bool Hex32(std::string_view field, uint32_t* value) {
  // Rejects a bare "0x" by size. from_chars takes no sign or prefix, gives out_of_range past 32
  // bits (0x100000000 fails), and stops at trailing junk, which p != end catches.
  if (field.size() < 3 || field[0] != '0' || (field[1] != 'x' && field[1] != 'X')) return false;
  const char* end = field.data() + field.size();
  const auto [p, ec] = std::from_chars(field.data() + 2, end, *value, 16);
  return ec == std::errc() && p == end;
}

// Only the form is checked: an optional minus and digits within int32. The number itself is
// discarded.
bool Decimal32(std::string_view field) {
  int32_t value = 0;
  const char* end = field.data() + field.size();
  const auto [p, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && p == end;
}

// One register write; nullptr when the line is one, else what is wrong.
const char* ParseLine(std::string_view line, uint32_t* address, uint32_t* value) {
  const std::vector<std::string_view> f = Fields(line);
  uint32_t board = 0;
  // Fields are checked in order and the first fault is reported.
  if (f.size() != 5 || f[0] != "wr216") return "not \"wr216 <board> <chip> <address> <value>\"";
  if (!Hex32(f[1], &board)) return "the board address is not a 32-bit hex number";
  if (!Decimal32(f[2])) return "the chip number is not a decimal number";
  if (!Hex32(f[3], address)) return "the register address is not a 32-bit hex number";
  if (!Hex32(f[4], value)) return "the value is not a 32-bit hex number";
  return nullptr;
}

int32_t Fail(std::string* error, int line, const std::string& why) {
  if (error) *error = line ? "line " + std::to_string(line) + ": " + why : why;
  return VORNEX_E_FAIL;
}

}  // namespace

uint32_t* ScriptTarget(ChipConfig* config, uint32_t address) {
  // The window 0xF800-0xF83F maps onto the 64 global words.
  if (address >= 0xF800 && address <= 0xF83F) return &config->globals[address - 0xF800];
  // Bits 12 and up pick the channel: 0x2105 gives channel 2, offset 0x105, instructions[5]. A high
  // address outside the global window gives a channel above 3 and is refused.
  const uint32_t channel = address >> 12;
  const uint32_t offset = address & 0xFFF;
  if (channel > 3) return nullptr;
  ChannelConfig& c = config->channels[channel];
  if (offset <= 0x1C) return &c.control[offset];
  if (offset >= 0x100 && offset <= 0x17F) return &c.instructions[offset - 0x100];
  if (offset >= 0x440 && offset <= 0x4FF) return &c.coefficients[offset - 0x440];
  return nullptr;
}

int32_t ReadScriptFile(const char* path, ChipConfig* config, std::string* error) {
  const FileHandle file = OpenFile(path, "r");
  if (!file) return Fail(error, 0, std::string("cannot open ") + (path ? path : "(no file)"));
  // Written into a copy: a refused script leaves the configuration as it was.
  auto work = std::make_unique<ChipConfig>(*config);
  char line[kLineLength];
  int lines = 0;
  while (std::fgets(line, sizeof line, file.get())) {
    ++lines;
    // The text keeps its newline, which Fields treats as a blank.
    const std::string_view text(line, std::strlen(line));
    // A line that does not fit the buffer is no register write.
    if (!std::strchr(line, '\n') && !std::feof(file.get())) return Fail(error, lines, "longer than 255 characters");
    // A final line without a newline is still accepted, because feof is then set.
    uint32_t address = 0;
    uint32_t value = 0;
    if (const char* why = ParseLine(text, &address, &value)) return Fail(error, lines, why);
    uint32_t* word = ScriptTarget(work.get(), address);
    if (!word) {
      char hex[16];
      // 16 bytes hold "0x", up to eight hex digits and the terminator.
      std::snprintf(hex, sizeof hex, "0x%X", address);
      return Fail(error, lines, std::string("no chip register ") + hex + " in the configuration");
    }
    *word = value;
  }
  // fgets returns null both at the end and on error; ferror tells the two apart.
  if (std::ferror(file.get())) return Fail(error, 0, std::string("cannot read ") + path);
  // Every counted line was a valid write, because a bad line returns earlier; 1429 valid lines
  // still fail.
  if (lines < kScriptLines)
    return Fail(error, 0, std::to_string(lines) + " lines, fewer than the " + std::to_string(kScriptLines) + " of a script");
  *config = *work;
  return VORNEX_S_OK;
}

}  // namespace vornex
