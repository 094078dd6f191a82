#pragma once
// The module's fixed-bit masks as the pages ask for them: a set bit is one
// the module wires, so the control that holds it is greyed out.

#include <cstdint>

#include "mezzlib/CVORNEX.h"

namespace vornex {

class FixedBitsView {
 public:
  // The module fixes the same bits on every chip.
  explicit FixedBitsView(const CVORNEX& module) : m_mask(module.Fixed().mask) {}

  // Mask of global register 0xF800 + g.
  uint32_t Global(uint32_t address) const { return m_mask.globals[(address - 0xF800) & 63]; }
  // Mask of control register r of a channel.
  uint32_t Control(int32_t channel, uint32_t r) const { return m_mask.channels[channel & 3].control[r % 29]; }
  // True when any of bits is fixed in the word.
  static bool Any(uint32_t mask, uint32_t bits) { return (mask & bits) != 0; }

 private:
  const ChipConfig& m_mask;
};

}  // namespace vornex
