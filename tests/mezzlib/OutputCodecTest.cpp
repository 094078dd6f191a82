/*
 * Checks the output codec: EncodeOutput packs one channel's serial word lists, sync, pins, gains
 * and serial clock into that channel's control words and into the chip's global word 0x03, and
 * DecodeOutput reads the same settings back. Each case starts from a zeroed ChipConfig, encodes,
 * compares exact register words, then decodes and compares field by field. Further cases sweep
 * sync position, gains and delays for round trips, check the clock divider table, and count the
 * serial words a fixed-bits mask leaves editable.
 */
#include <gtest/gtest.h>

#include "mezzlib/FixedBits.h"
#include "mezzlib/OutputCodec.h"

namespace {

TEST(OutputCodec, EncodeBuildsTheWordListsSyncAndPins) {
  ChipConfig chip{};
  // Upper bits are preset so the check below shows encoding ORs its bits into 0x13 and keeps the
  // rest.
  chip.channels[1].control[0x13] = 0xFFFFFF00;
  // Global 0x03 starts with low bits 0x3; the check below expects them replaced by 0x2 plus 0x8
  // while 0xABCD1230 survives.
  chip.globals[0x03] = 0xABCD1230 | 0x3;
  vornex::OutputSettings s;
  s.serial[0].count = 5;
  // Five words with source 1 to 5 and format 6; only the first carries sync.
  for (int i = 0; i < 5; ++i) s.serial[0].words[i] = {i + 1, 6, i == 0};
  s.serial[1].count = 1;
  s.serial[1].words[0] = {2, 6, false};
  s.syncDelay = 0x123;
  s.pinsSD2[1] = true;
  s.pinsSD1[1] = true;
  s.amplitudeGain = 2;
  s.syncPosition = vornex::kSyncLater;
  s.syncLevelLow = true;
  s.modeDfDt = true;
  s.dpdtDelay = 0;
  s.phaseGain = 0;
  s.serialClock = 2;  // "CLK/2"
  s.clockFalling = true;
  vornex::EncodeOutput(&chip, 1, s);
  const uint32_t* r = chip.channels[1].control;
  // One byte per word, four to a register: words 1 to 3 give 0x32 to 0x34, and the first word with
  // sync gives 0xB1, so sync sets the top bit.
  EXPECT_EQ(r[0x15], 0xB1u | (0x32u << 8) | (0x33u << 16) | (0x34u << 24));
  // The fifth word spills into 0x16; list 1's single word lands in 0x17, and 0x18 stays empty.
  EXPECT_EQ(r[0x16], 0x35u);
  EXPECT_EQ(r[0x17], 0x32u);
  EXPECT_EQ(r[0x18], 0u);
  // The sync delay 0x123 fills the low bits; every other flag is ORed above it.
  EXPECT_EQ(r[0x14], 0x123u | 0x2000u | 0x20000u | 0x200000u | 0x1000000u | 0x10000000u);
  EXPECT_EQ(r[0x13], 0xFFFFFF00u | 0x80u | 0x20u);
  EXPECT_EQ(chip.globals[0x03], 0xABCD1230u | 0x8u | 0x2u) << "CLK/4 to CLK/2 keeps the upper bits";

  const vornex::OutputSettings back = vornex::DecodeOutput(chip, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(back.serial[0].words[i].source, i + 1);
    EXPECT_EQ(back.serial[0].words[i].format, 6);
    EXPECT_EQ(back.serial[0].words[i].sync, i == 0);
  }
  // Only five words were set, so the sixth decodes to source 0.
  EXPECT_EQ(back.serial[0].words[5].source, 0);
  EXPECT_EQ(back.syncDelay, 0x123);
  EXPECT_TRUE(back.pinsSD2[1]);
  EXPECT_FALSE(back.pinsSD2[0]);
  EXPECT_TRUE(back.pinsSD1[1]);
  EXPECT_EQ(back.amplitudeGain, 2);
  EXPECT_EQ(back.syncPosition, vornex::kSyncLater);
  EXPECT_TRUE(back.syncLevelLow);
  EXPECT_TRUE(back.modeDfDt);
  EXPECT_EQ(back.serialClock, 2);
  EXPECT_TRUE(back.clockFalling);
}

TEST(OutputCodec, SyncPositionsAndPhaseConverterRoundTrip) {
  // 3 × 4 × 8 = 96 combinations, each on a fresh chip.
  for (int position = 0; position < 3; ++position) {
    for (int gain = 0; gain < 4; ++gain) {
      for (int delay = 0; delay < 8; ++delay) {
        ChipConfig chip{};
        vornex::OutputSettings s;
        s.syncPosition = position;
        s.phaseGain = gain;
        // The amplitude gain runs opposite to the phase gain, so a swap of the two fields would
        // fail.
        s.amplitudeGain = 3 - gain;
        s.dpdtDelay = delay;
        s.syncDelay = delay * 500;
        vornex::EncodeOutput(&chip, 0, s);
        const vornex::OutputSettings back = vornex::DecodeOutput(chip, 0);
        EXPECT_EQ(back.syncPosition, position);
        EXPECT_EQ(back.phaseGain, gain);
        EXPECT_EQ(back.amplitudeGain, 3 - gain);
        EXPECT_EQ(back.dpdtDelay, delay);
        EXPECT_EQ(back.syncDelay, delay * 500);
        // Bit 0x80 of 0x13 is set for every combination.
        EXPECT_EQ(chip.channels[0].control[0x13] & 0x80, 0x80u);
      }
    }
  }
  ChipConfig chip{};
  vornex::OutputSettings s;
  s.syncPosition = vornex::kSyncFirstBit;
  vornex::EncodeOutput(&chip, 0, s);
  // Default settings with only kSyncFirstBit put a single bit in 0x14.
  EXPECT_EQ(chip.channels[0].control[0x14], 0x2000000u);
}

TEST(OutputCodec, SerialClockFrequencies) {
  // Index 0 gives 0; each index from 1 halves the 80 MHz clock, e.g. index 3 gives 20 MHz.
  const uint32_t expected[6] = {0, 80000000, 40000000, 20000000, 10000000, 5000000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vornex::SerialClockFrequency(80000000, i), expected[i]);
}

TEST(OutputCodec, TheModuleLeavesOneEditableWordPerList) {
  vornex::FixedBits fixed;
  vornex::FillFixedBits(&fixed);
  for (int c = 0; c < 4; ++c) {
    // The module's mask leaves each of the four channels one editable word in both lists.
    EXPECT_EQ(vornex::EditableSerialWords(fixed.mask.channels[c], 0), 1);
    EXPECT_EQ(vornex::EditableSerialWords(fixed.mask.channels[c], 1), 1);
  }
  ChannelConfig open{};
  // An all-zero mask leaves 7 editable words.
  EXPECT_EQ(vornex::EditableSerialWords(open, 0), 7);
}

}  // namespace
