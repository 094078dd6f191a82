/*
 * Checks the vornex AGC codec: rate bytes, gain words and threshold words against fixed values and
 * across their whole ranges, then whole AgcSettings written into and read back from a
 * ChannelConfig's control registers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mezzlib/AgcCodec.h"

namespace {

TEST(AgcCodec, RateBytes) {
  struct Case { double rate; uint32_t byte; double back; };
  // The table shows encoding rounds down: 0.1 becomes 0xCC, which decodes to 0.09375, and 0.0037
  // comes back as 0.0036621.
  const Case cases[] = {{0.9375, 0xFF, 0.9375}, {0.5, 0xF8, 0.5}, {0.1, 0xCC, 0.09375},
                        {0.0037, 0x7F, 0.0036621}, {0.0, 0x00, 0.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(vornex::EncodeRate(c.rate), c.byte) << c.rate;
    EXPECT_NEAR(vornex::DecodeRate(c.byte), c.back, 0.00001);
  }
  char shown[16];
  // Printed with four decimals, the decoded 0.09375 shows as 0.0938.
  std::snprintf(shown, sizeof shown, "%5.4f", vornex::DecodeRate(0xCC));
  EXPECT_STREQ(shown, "0.0938");
}

TEST(AgcCodec, TinyRatesDoNotWrapToLargeOnes) {
  for (double r : {0.000002, 0.00001, 0.0000015}) {
    EXPECT_LE(vornex::DecodeRate(vornex::EncodeRate(r)), 0.0001) << r;
  }
}

TEST(AgcCodec, RatesRoundTripToTheirByteOverTheWholeRange) {
  // Every byte a rate can encode to decodes to a rate that encodes back to it.
  for (uint32_t b = 1; b < 256; ++b) {
    if ((b & 0xF) == 0) continue;  // a zero mantissa is the rate 0
    const double r = vornex::DecodeRate(b);
    if (r <= 0.000001) continue;
    EXPECT_NEAR(vornex::DecodeRate(vornex::EncodeRate(r)), r, r * 1e-9) << std::hex << b;
  }
  // A sweep in steps of 0.0001 checks that a round trip never rises above the rate and loses at
  // most half of it, less a small slack.
  for (double r = 0.0; r <= 0.9375; r += 0.0001) {
    const double back = vornex::DecodeRate(vornex::EncodeRate(r));
    EXPECT_LE(back, r + 1e-12);
    EXPECT_GE(back, r / 2 - 0.000002) << r;
  }
}

TEST(AgcCodec, GainWords) {
  struct Case { int dB; uint32_t word; };
  const Case cases[] = {{0, 0x0000}, {6, 0x0FED}, {60, 0x9F45}, {96, 0xFED7}};
  for (const Case& c : cases) EXPECT_EQ(vornex::EncodeGain(c.dB), c.word) << c.dB;
  for (int dB = 0; dB <= 96; ++dB) {
    // Rounding the decoded value to the nearest whole decibel must give back each value from 0 to
    // 96 dB.
    EXPECT_EQ(static_cast<int>(std::floor(vornex::DecodeGain(vornex::EncodeGain(dB)) + 0.5)), dB);
  }
}

TEST(AgcCodec, ThresholdWords) {
  EXPECT_EQ(vornex::EncodeThreshold(-9), 0x12B3u);
  EXPECT_EQ(vornex::EncodeThreshold(0), 0x34B2u);
  EXPECT_EQ(vornex::EncodeThreshold(-90), 0u);
  // Below -60 dB the 16-bit word is too coarse for whole decibels.
  for (int t = -60; t <= 3; ++t) EXPECT_EQ(vornex::DecodeThreshold(vornex::EncodeThreshold(t)), t);
  // The all-ones word decodes to 3 dB, the top of the range the loop above checks.
  EXPECT_EQ(vornex::DecodeThreshold(0xFFFF), 3) << "clamped";
}

TEST(AgcCodec, EncodeAndDecodeTheRegisters) {
  ChannelConfig ch{};
  // Filling register 0x13 with ones shows that EncodeAgc replaces the whole word, which ends at
  // 0x1FF, rather than adding bits to it.
  ch.control[0x13] = 0xFFFFFFFF;
  vornex::AgcSettings s;
  s.mode = vornex::kAgcSmooth;
  s.minimumGain = 0;
  s.maximumGain = 60;
  s.threshold = -9;
  s.loop = vornex::kAgcLoop1;
  s.attack[0] = 0.0037;
  s.decay[0] = 0.0037;
  vornex::EncodeAgc(&ch, s);
  // Register 0x10 holds the byte 0x7F twice, the encoding of both 0.0037 rates as in RateBytes;
  // 0x11 holds the 60 dB word 0x9F45 above the 0 dB word 0.
  EXPECT_EQ(ch.control[0x10], 0x007F007Fu);
  EXPECT_EQ(ch.control[0x11], 0x9F450000u);
  EXPECT_EQ(ch.control[0x12], 0x12B3u);
  EXPECT_EQ(ch.control[0x13], 0x1FFu);
  const vornex::AgcSettings back = vornex::DecodeAgc(ch);
  EXPECT_EQ(back.mode, vornex::kAgcSmooth);
  EXPECT_EQ(back.loop, vornex::kAgcLoop1);
  EXPECT_EQ(back.minimumGain, 0);
  EXPECT_EQ(back.maximumGain, 60);
  EXPECT_EQ(back.threshold, -9);
  // The attack comes back as the rounded-down 0.0036621, not the 0.0037 that was set.
  EXPECT_NEAR(back.attack[0], 0.0036621, 1e-6);
}

TEST(AgcCodec, ModesAndLoopsRoundTrip) {
  struct Case { int mode; int loop; int modeBack; };
  const Case cases[] = {{vornex::kAgcSmooth, vornex::kAgcLoop2, vornex::kAgcSmooth},
                        {vornex::kAgcStep, vornex::kAgcLoopByFilter, vornex::kAgcStep},
                        {vornex::kAgcFixed, vornex::kAgcLoop1, vornex::kAgcFixed}};
  for (const Case& c : cases) {
    ChannelConfig ch{};
    vornex::AgcSettings s;
    s.mode = c.mode;
    s.loop = c.loop;
    s.minimumGain = 20;
    s.maximumGain = 40;
    vornex::EncodeAgc(&ch, s);
    const vornex::AgcSettings back = vornex::DecodeAgc(ch);
    EXPECT_EQ(back.mode, c.modeBack);
    EXPECT_EQ(back.loop, c.loop);
    EXPECT_EQ(back.minimumGain, 20);
    // In fixed mode the maximum gain reads back as the minimum, 20.
    EXPECT_EQ(back.maximumGain, c.mode == vornex::kAgcFixed ? 20 : 40);
  }
  ChannelConfig ch{};
  ch.control[0x13] = 0x600;
  EXPECT_EQ(vornex::DecodeAgc(ch).loop, vornex::kAgcNoLoop);
}

TEST(AgcCodec, CurrentGainDoublesTheRegisterGain) {
  EXPECT_DOUBLE_EQ(vornex::CurrentGain(0), 0.0);
  // The second check pins one value, 12.04 for 0x1000; the third states the rule, twice
  // DecodeGain.
  EXPECT_NEAR(vornex::CurrentGain(0x1000), 12.04, 1e-9);
  EXPECT_NEAR(vornex::CurrentGain(0x9F45), 2 * vornex::DecodeGain(0x9F45), 1e-9);
}

}  // namespace
