/*
 * Tests the frequencies derived from a chip configuration: the carrier from the NCO word, which
 * channel's NCO and filter input the routing word selects, the CIC output rate, and the rate after
 * walking a channel's filter program. Cases are built with the encoders or from raw instruction
 * words and compared with rates worked by hand.
 */
#include <gtest/gtest.h>

#include "mezzlib/DerivedFrequencies.h"
#include "mezzlib/FilterChain.h"
#include "mezzlib/InputCodec.h"

namespace {

constexpr uint32_t kClock = 80000000;

TEST(DerivedFrequencies, CarrierIsTheNcoPlusHalfTheClock) {
  ChipConfig chip{};
  uint32_t r6 = 0;
  vornex::EncodeCentreFrequency(-20000000, kClock, &chip.channels[0].control[0x05], &r6);
  vornex::EncodeCentreFrequency(-19990000, kClock, &chip.channels[1].control[0x05], &r6);
  // Half the clock is 40 MHz, so an NCO word for −20 MHz gives a 20 MHz carrier and −19.99 MHz
  // gives 20.01 MHz.
  EXPECT_EQ(vornex::CarrierFrequency(chip, 0, kClock), 20000000);
  EXPECT_EQ(vornex::CarrierFrequency(chip, 1, kClock), 20010000);
  chip.globals[0x01] = 1u << 10;  // channel 1 takes channel 0's NCO
  EXPECT_EQ(vornex::CarrierFrequency(chip, 1, kClock), 20000000);
}

TEST(DerivedFrequencies, NcoSourcesFollowTheRouting) {
  struct Case { uint32_t routing; int channel; int source; };
  // Bits 8, 9 and 10 hand channels 3, 2 and 1 to another NCO, channel 0 in these cases when none
  // of bits 13 to 15 is set. The chosen channel's own routing is then followed, so channel 2 with
  // bits 9, 13 and 10 goes to channel 1 and ends at channel 0.
  const Case cases[] = {
      {0, 0, 0}, {0xFFFFFFFF, 0, 0}, {0, 1, 1}, {1u << 10, 1, 0}, {0, 2, 2},
      {1u << 9, 2, 0}, {(1u << 9) | (1u << 13), 2, 1}, {(1u << 9) | (1u << 13) | (1u << 10), 2, 0},
      {0, 3, 3}, {1u << 8, 3, 0}, {(1u << 8) | (1u << 14), 3, 2}, {(1u << 8) | (1u << 14) | (1u << 13) | (1u << 9), 3, 1},
      {(1u << 8) | (1u << 15), 3, 2}, {(1u << 8) | (1u << 13), 3, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vornex::NcoSourceOf(c.routing, c.channel), c.source) << std::hex << c.routing << " ch " << c.channel;
  }
}

TEST(DerivedFrequencies, FilterInputsFollowTheRouting) {
  using FI = vornex::FilterInput;
  struct Case { uint32_t routing; int channel; FI::Kind kind; int from; };
  const Case cases[] = {
      {0xFFFFFFFF, 0, FI::kOwnCic, 0},
      {0, 1, FI::kOwnCic, 1}, {1u << 10, 1, FI::kCicOf, 0}, {(1u << 10) | (1u << 12), 1, FI::kOutputOf, 0},
      {0, 2, FI::kOwnCic, 2}, {(1u << 9) | (1u << 13), 2, FI::kOutputOf, 1}, {1u << 9, 2, FI::kCicOf, 0},
      {(1u << 9) | (1u << 12), 2, FI::kOutputOf, 0},
      {0, 3, FI::kOwnCic, 3}, {(1u << 8) | (1u << 14), 3, FI::kOutputOf, 2}, {(1u << 8) | (1u << 15), 3, FI::kCicOf, 2},
      {(1u << 8) | (1u << 13), 3, FI::kOutputOf, 1}, {(1u << 8) | (1u << 12), 3, FI::kOutputOf, 0},
      {1u << 8, 3, FI::kCicOf, 0},
  };
  for (const Case& c : cases) {
    const FI in = vornex::FilterInputOf(c.routing, c.channel);
    EXPECT_EQ(in.kind, c.kind) << std::hex << c.routing << " ch " << c.channel;
    // For channel 3, bit 15 takes channel 2's CIC, bit 14 takes channel 2's output and bit 12
    // takes channel 0's output. The source channel is checked only for routed inputs.
    if (c.kind != FI::kOwnCic) {
      EXPECT_EQ(in.channel, c.from);
    }
  }
}

TEST(DerivedFrequencies, OutputRateWalksTheProgram) {
  ChannelConfig ch{};
  ch.control[0x02] = 79;
  vornex::FilterChainSettings s;
  s.stageOn[0] = s.stageOn[1] = true;
  s.stageDecimation[0] = 5;
  s.stageDecimation[1] = 4;
  vornex::EncodeFilterChain(&ch, kClock, s);
  // control[0x02] = 79 brings 80 MHz down to 1 MHz, a decimation of 80. Stages of 5 and 4 then
  // divide that by 20, giving 50 kHz.
  EXPECT_EQ(vornex::CicOutputRate(ch, kClock), 1000000u);
  EXPECT_EQ(vornex::WalkProgramRate(ch, 1000000), 50000u);

  s.resamplerOn = true;
  s.resamplerClock = 20000;  // from 50 kHz
  s.interpolatorOn = true;
  vornex::EncodeFilterChain(&ch, kClock, s);
  // Adding the resampler and interpolator takes the 50 kHz to about 40 kHz, within 2 Hz.
  EXPECT_NEAR(static_cast<double>(*vornex::WalkProgramRate(ch, 1000000)), 40000.0, 2.0);
}

TEST(DerivedFrequencies, AProgramWithoutEndLeavesTheRateUnknown) {
  ChannelConfig ch{};
  for (int slot = 0; slot < 32; ++slot) ch.instructions[4 * slot] = 0x107;
  EXPECT_FALSE(vornex::WalkProgramRate(ch, 1000).has_value());
  ch.instructions[4 * 31] = 0x80;  // an end in slot 31 is past the walk
  EXPECT_FALSE(vornex::WalkProgramRate(ch, 1000).has_value());
  ch.instructions[4 * 30] = 0x80;
  // With the end in slot 30, the thirty 0x107 instructions before it leave the input rate of 1000
  // unchanged.
  EXPECT_EQ(vornex::WalkProgramRate(ch, 1000), 1000u);
}

TEST(DerivedFrequencies, TheWalkStopsAfterElevenFiltersAndSurvivesDecimationZero) {
  ChannelConfig ch{};
  for (int slot = 0; slot < 32; ++slot) {
    ch.instructions[4 * slot] = 0xC0 | (2u << 9);
    ch.instructions[4 * slot + 1] = 2u << 13;
  }
  // Every slot holds a filter that decimates by 2, yet only eleven are counted: 2^20 >> 11 = 512.
  EXPECT_EQ(vornex::WalkProgramRate(ch, 1u << 20), (1u << 20) >> 11);
  ch.instructions[1] = 0;  // decimation 0 in a foreign file
  // The zero decimation in slot 0 still counts toward the eleven but divides by nothing, giving
  // 2^20 >> 10 = 1024.
  EXPECT_EQ(vornex::WalkProgramRate(ch, 1u << 20), (1u << 20) >> 10);
}

}  // namespace
