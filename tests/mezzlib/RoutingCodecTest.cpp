/*
 * Checks EncodeRouting and DecodeRouting against the switch field 0x1FFF0. Each of ten switches
 * drives one bit, and switch 4 has three states. Bits outside the field are kept, and bits 4 and
 * 11 are cleared. Decoding an encoded word gives back every switch combination.
 */
#include <gtest/gtest.h>

#include "mezzlib/RoutingCodec.h"

namespace {

TEST(RoutingCodec, EachSwitchDrivesItsBit) {
  // Switch index (control 1101 + i), state, and the bits of 0x1FFF0 it leaves set.
  struct Case { int index; int state; uint32_t bits; };
  // These four switches count as on when their bit is clear, so an all-off set leaves all four
  // bits set.
  constexpr uint32_t kOffDefaults = (1u << 10) | (1u << 9) | (1u << 8) | (1u << 7);  // "on = bit clear" switches off
  const Case cases[] = {
      {0, 1, kOffDefaults | (1u << 12)}, {2, 1, kOffDefaults | (1u << 13)}, {1, 1, kOffDefaults & ~(1u << 10)},
      {3, 1, kOffDefaults & ~(1u << 9)}, {5, 1, kOffDefaults & ~(1u << 8)}, {6, 1, kOffDefaults & ~(1u << 7)},
      {7, 1, kOffDefaults | (1u << 16)}, {8, 1, kOffDefaults | (1u << 6)},  {9, 1, kOffDefaults | (1u << 5)},
      {4, 0, kOffDefaults | (1u << 15)}, {4, 2, kOffDefaults | (1u << 14)},
  };
  for (const Case& c : cases) {
    vornex::RoutingSwitches s{};
    s[4] = 1;
    s[c.index] = c.state;
    // The base has the whole switch field clear and everything else set, so the expected word is
    // base OR the case bits.
    const uint32_t reg = vornex::EncodeRouting(0xFFFE000F, s);
    EXPECT_EQ(reg, 0xFFFE000Fu | c.bits) << c.index << "/" << c.state;
    EXPECT_EQ(vornex::DecodeRouting(reg), s) << c.index;
  }
}

TEST(RoutingCodec, KeepsBitsOutsideTheSwitchesAndClearsBits4And11) {
  vornex::RoutingSwitches s{};
  s[4] = 1;
  const uint32_t reg = vornex::EncodeRouting(0xFFFFFFFF, s);
  EXPECT_EQ(reg & ~0x1FFF0u, 0xFFFFFFFFu & ~0x1FFF0u);
  EXPECT_EQ(reg & (1u << 4), 0u);
  EXPECT_EQ(reg & (1u << 11), 0u);
}

TEST(RoutingCodec, EveryCombinationRoundTrips) {
  // There are nine two-state switches (2^9 = 512 masks) times three states of switch 4, so 1536
  // sets in all.
  for (uint32_t m = 0; m < (1u << 9); ++m) {
    for (int three = 0; three < 3; ++three) {
      vornex::RoutingSwitches s{};
      for (int i = 0, bit = 0; i < 10; ++i) {
        if (i == 4) continue;
        s[i] = (m >> bit++) & 1;
      }
      s[4] = three;
      // This base already has bit 16 set inside the field, so the round trip only holds if
      // encoding rewrites the whole field.
      ASSERT_EQ(vornex::DecodeRouting(vornex::EncodeRouting(0x0089000F, s)), s) << m;
    }
  }
}

}  // namespace
