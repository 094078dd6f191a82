/*
 * Writes DSP values into a reply twice: as text, eight hex values a line, each line led by the
 * address of its first value, and as JSON holding the start address, the element width in bits and
 * the values.
 */
#include "monitor/console/ValueDump.h"

#include <cstdio>
#include <cstring>

namespace console {
namespace {
constexpr size_t kValuesPerLine = 8;
}

void PutValues(Reply& reply, uint32_t address, const std::vector<uint8_t>& bytes, int unit, bool increment) {
  // Leftover bytes short of a whole unit are dropped: 10 bytes at unit 4 make 2 values.
  const size_t count = bytes.size() / static_cast<size_t>(unit);
  nlohmann::json values = nlohmann::json::array();
  char text[24];
  for (size_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + i * unit, static_cast<size_t>(unit));
    values.push_back(value);
    if (i % kValuesPerLine == 0) {
      const uint32_t at = address + (increment ? static_cast<uint32_t>(i * unit) : 0);
      std::snprintf(text, sizeof text, "0x%08X:", at);
      reply.text += text;
    }
    std::snprintf(text, sizeof text, unit == 2 ? " 0x%04X" : " 0x%08X", value);
    reply.text += text;
    if (i % kValuesPerLine == kValuesPerLine - 1 || i + 1 == count) reply.text += '\n';
  }
  reply.json["address"] = address;
  reply.json["width"] = unit * 8;
  reply.json["values"] = std::move(values);
}

}  // namespace console
