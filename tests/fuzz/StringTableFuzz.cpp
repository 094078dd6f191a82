// Fuzz target for string tables: any bytes as a table's text. A table is either
// refused with the line that is wrong, or it writes back (escaped, one entry a
// line) into a text that parses to the very same table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/os/Strings.h"

namespace {

std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// CRLF endings: the reader drops one CR at a line's end, so a text that itself
// ends in CR survives.
std::string Written(const std::map<uint32_t, std::string>& table) {
  std::string text;
  for (const auto& [id, value] : table) text += std::to_string(id) + '\t' + Escaped(value) + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto table = os::ParseStringTable(text, &error);
  if (!table) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  const auto again = os::ParseStringTable(Written(*table), &error);
  if (!again || *again != *table) __builtin_trap();
  return 0;
}
