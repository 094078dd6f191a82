#include "mezzlib/FixedBits.h"

#include <cstring>

namespace vornex {
namespace {

struct FixedEntry {
  bool global;        // global register, else a control register of every channel
  uint32_t reg;       // control register number or global register address
  uint32_t mask;
  uint32_t value;
  bool perChannelPins;  // value is shifted left by the channel number
};

constexpr FixedEntry kModuleTable[] = {
    {false, 0x00, 0x00000678, 0x00000000, false},  // no NCO interpolation, demux 0, integer two's complement
    {false, 0x04, 0x00000001, 0x00000000, false},  // frequency offset off
    {false, 0x0A, 0x00007000, 0x00000000, false},  // resampler shift off
    {false, 0x14, 0x190FFFFF, 0x00011000, true},   // sync delay/position/level; channel c drives SD1/SD2 letter c
    {false, 0x15, 0xFFFFFFF8, 0x000000B0, false},  // serial output 1: one 16-bit word with sync
    {false, 0x16, 0xFFFFFFFF, 0x00000000, false},
    {false, 0x17, 0xFFFFFFF8, 0x00000030, false},  // serial output 2: one 16-bit word without sync
    {false, 0x18, 0xFFFFFFFF, 0x00000000, false},
    {true, 0xF803, 0x0000000F, 0x0000000B, false},  // serial clock CLK/4, falling edge
    {true, 0xF804, 0x000007F8, 0x00000000, false},  // detector input: no interpolation, demux 0, integer
};

uint32_t ApplyOne(uint32_t word, uint32_t mask, uint32_t value) { return mask ? (word & ~mask) | value : word; }

}  // namespace

void FillFixedBits(FixedBits* fixed) {
  std::memset(fixed, 0, sizeof *fixed);
  for (const FixedEntry& e : kModuleTable) {
    if (e.global) {
      fixed->mask.globals[e.reg - 0xF800] = e.mask;
      fixed->value.globals[e.reg - 0xF800] = e.value;
      continue;
    }
    for (uint32_t c = 0; c < 4; ++c) {
      fixed->mask.channels[c].control[e.reg] = e.mask;
      fixed->value.channels[c].control[e.reg] = e.perChannelPins ? e.value << c : e.value;
    }
  }
}

void ApplyFixedBits(const FixedBits& fixed, ChipConfig* chip) {
  for (int g = 0; g < 64; ++g) chip->globals[g] = ApplyOne(chip->globals[g], fixed.mask.globals[g], fixed.value.globals[g]);
  for (int c = 0; c < 4; ++c) {
    uint32_t* words = chip->channels[c].control;
    for (int r = 0; r < 29; ++r) {
      words[r] = ApplyOne(words[r], fixed.mask.channels[c].control[r], fixed.value.channels[c].control[r]);
    }
  }
}

}  // namespace vornex
