/*
 * Converts identifiers between the braced text form and the Guid fields. ParseGuid checks the
 * layout and then reads each hex group, while FormatGuid writes upper-case digits.
 */
#include "platform/kernel/Guid.h"

#include <cstdio>

namespace kernel {
namespace {

// Accepts digits in either case; any other character makes the whole group fail.
std::optional<uint64_t> Hex(std::string_view text) {
  uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<Guid> ParseGuid(std::string_view text) {
  // {8-4-4-4-12}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    return std::nullopt;
  }
  const auto d1 = Hex(text.substr(1, 8));
  const auto d2 = Hex(text.substr(10, 4));
  const auto d3 = Hex(text.substr(15, 4));
  const auto d4a = Hex(text.substr(20, 4));
  const auto d4b = Hex(text.substr(25, 12));
  if (!d1 || !d2 || !d3 || !d4a || !d4b) return std::nullopt;
  Guid guid{static_cast<uint32_t>(*d1), static_cast<uint16_t>(*d2), static_cast<uint16_t>(*d3), {}};
  guid.data4[0] = static_cast<uint8_t>(*d4a >> 8);
  guid.data4[1] = static_cast<uint8_t>(*d4a);
  // The 12-digit group is split most significant first: byte 2 takes bits 47..40 and byte 7 takes
  // bits 7..0.
  for (int i = 0; i < 6; ++i) guid.data4[2 + i] = static_cast<uint8_t>(*d4b >> (8 * (5 - i)));
  return guid;
}

std::string FormatGuid(const Guid& g) {
  // 38 characters plus the terminating null.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

}  // namespace kernel
