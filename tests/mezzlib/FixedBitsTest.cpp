/*
 * Checks the table FillFixedBits builds: ApplyFixedBits forces the masked bits of a chip image to
 * fixed values and keeps other bits, registers outside the table, the program, the coefficients
 * and the size words.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mezzlib/FixedBits.h"

namespace {

class FixedBitsTest : public ::testing::Test {
 protected:
  void SetUp() override { vornex::FillFixedBits(&fixed); }
  vornex::FixedBits fixed;
};

TEST_F(FixedBitsTest, ApplyingForcesOnlyTheMaskedBits) {
  struct Case { bool global; uint32_t reg; uint32_t before; uint32_t after; };
  // Each case fills one global, or one register in all four channels; 0xCAFEF00D marks registers
  // the table does not cover.
  const Case cases[] = {
      {false, 0x00, 0xFFFFFFFF, 0xFFFFF987},
      {true, 0x03, 0x12345670, 0x1234567B},
      {false, 0x04, 0xFFFFFFFF, 0xFFFFFFFE},
      {false, 0x0A, 0xFFFFFFFF, 0xFFFF8FFF},
      {false, 0x15, 0x12345677, 0x000000B7},
      {false, 0x16, 0x12345677, 0x00000000},
      {false, 0x17, 0xFFFFFFFF, 0x00000037},
      {false, 0x18, 0xFFFFFFFF, 0x00000000},
      {true, 0x04, 0xFFFFFFFF, 0xFFFFF807},
      {false, 0x05, 0xCAFEF00D, 0xCAFEF00D},  // not in the table
      {true, 0x01, 0xCAFEF00D, 0xCAFEF00D},
  };
  for (const Case& c : cases) {
    ChipConfig chip{};
    for (int ch = 0; ch < 4; ++ch) (c.global ? chip.globals[c.reg] : chip.channels[ch].control[c.reg]) = c.before;
    vornex::ApplyFixedBits(fixed, &chip);
    for (int ch = 0; ch < 4; ++ch) {
      EXPECT_EQ(c.global ? chip.globals[c.reg] : chip.channels[ch].control[c.reg], c.after)
          << (c.global ? "global " : "channel ") << std::hex << c.reg;
    }
  }
}

// Register 0x14 has a per-channel value under mask 0x190FFFFF: from all ones, the unmasked bits
// give 0xE6F00000 and the masked bits become the channel's value.
TEST_F(FixedBitsTest, PinBitsOfRegister14FollowTheChannel) {
  const uint32_t expected[4] = {0x00011000, 0x00022000, 0x00044000, 0x00088000};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(fixed.value.channels[c].control[0x14], expected[c]);
    EXPECT_EQ(fixed.mask.channels[c].control[0x14], 0x190FFFFFu);
    ChipConfig chip{};
    chip.channels[c].control[0x14] = 0xFFFFFFFF;
    vornex::ApplyFixedBits(fixed, &chip);
    EXPECT_EQ(chip.channels[c].control[0x14], 0xE6F00000u | expected[c]);
  }
}

TEST_F(FixedBitsTest, ProgramsCoefficientsAndSizeWordsAreNeverTouched) {
  ChipConfig chip;
  // Filling the image with 0xA5 exposes any change byte for byte; 512 bytes are the 128
  // instruction words, 768 the 192 coefficients.
  std::memset(&chip, 0xA5, sizeof chip);
  ChipConfig before = chip;
  vornex::ApplyFixedBits(fixed, &chip);
  EXPECT_EQ(chip.size, before.size);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(chip.channels[c].size, before.channels[c].size);
    EXPECT_EQ(std::memcmp(chip.channels[c].instructions, before.channels[c].instructions, 512), 0);
    EXPECT_EQ(std::memcmp(chip.channels[c].coefficients, before.channels[c].coefficients, 768), 0);
  }
}

}  // namespace
