#pragma once
// A "wr216" register script as the chip maker's evaluation program writes it
// for its own board, from a chip configuration: 1430 lines, the given number
// of last lines left out.

#include <cstdint>
#include <cstdio>
#include <string>

#include "mezzlib/vornex.h"

namespace testing_support {

inline std::string Script(const ChipConfig& chip, int dropLines = 0) {
  std::string text;
  char line[80];
  const auto put = [&](uint32_t address, uint32_t value) {
    std::snprintf(line, sizeof line, "wr216 0x%X %i 0x%04X 0x%08lX\n", 0x300u, 1, address,
                  static_cast<unsigned long>(value));
    text += line;
  };
  for (uint32_t g = 0; g <= 8; ++g) put(0xF800 + g, chip.globals[g]);
  for (uint32_t g = 32; g < 64; ++g) put(0xF800 + g, chip.globals[g]);
  for (uint32_t c = 0; c < 4; ++c) {
    const uint32_t base = c << 12;
    const ChannelConfig& ch = chip.channels[c];
    put(base + 0x0A, ch.control[0x0A] | 0x80000000);
    for (uint32_t i = 0; i < 128; ++i) put(base + 0x100 + i, ch.instructions[i]);
    for (uint32_t i = 0; i < 192; ++i) put(base + 0x440 + i, ch.coefficients[i]);
    for (uint32_t r = 0; r <= 0x19; ++r) put(base + r, ch.control[r]);
  }
  put(0xF809, 0);
  for (int i = 0; i < dropLines; ++i) text.erase(text.rfind('\n', text.size() - 2) + 1);
  return text;
}

}  // namespace testing_support
