#pragma once
// Routing page: the ten signal switches of global register 0xF801.

#include <array>
#include <cstdint>

namespace vornex {

// Switch states in the order of the controls 1101-1110; 1105 has three states
// (0 = bit 15, 1 = neither, 2 = bit 14), the others are 0 (off) or 1 (on).
using RoutingSwitches = std::array<int, 10>;

uint32_t EncodeRouting(uint32_t old, const RoutingSwitches& switches);
RoutingSwitches DecodeRouting(uint32_t reg);

}  // namespace vornex
