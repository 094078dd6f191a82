/*
 * Maps ten switch states to and from bits 5-16 of the routing register and keeps every other bit.
 * Each two-state switch owns one bit, which means on or off according to the table. The switch at
 * index 4 uses bits 14 and 15.
 */
#include "mezzlib/RoutingCodec.h"

namespace vornex {
namespace {

constexpr uint32_t kRoutingField = 0x1FFF0;
constexpr int kThreeState = 4;  // switch 1105

struct Switch {
  int bit;
  bool onWhenSet;
};

// The bit of entry 4 is never read, because the three-state branch handles that switch.
constexpr Switch kSwitches[10] = {
    {12, true}, {10, false}, {13, true}, {9, false}, {-1, true},
    {8, false}, {7, false},  {16, true}, {6, true},  {5, true},
};

}  // namespace

uint32_t EncodeRouting(uint32_t old, const RoutingSwitches& switches) {
  uint32_t value = old & ~kRoutingField;
  for (int i = 0; i < 10; ++i) {
    if (i == kThreeState) {
      if (switches[i] == 0) value |= 1u << 15;
      if (switches[i] == 2) value |= 1u << 14;
      continue;
    }
    // For example, {10, false} sets bit 10 when the switch is off.
    if ((switches[i] != 0) == kSwitches[i].onWhenSet) value |= 1u << kSwitches[i].bit;
  }
  return value;
}

RoutingSwitches DecodeRouting(uint32_t reg) {
  RoutingSwitches switches{};
  for (int i = 0; i < 10; ++i) {
    if (i == kThreeState) {
      // When both bits are set, bit 15 wins and the state decodes as 0.
      switches[i] = (reg >> 15) & 1 ? 0 : (reg >> 14) & 1 ? 2 : 1;
      continue;
    }
    switches[i] = (((reg >> kSwitches[i].bit) & 1) != 0) == kSwitches[i].onWhenSet ? 1 : 0;
  }
  return switches;
}

}  // namespace vornex
