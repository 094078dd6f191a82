/*
 * Checks the codecs for a channel's input stage at an 80 MHz clock: centre frequency, phase, noise
 * level and CIC shift are each tested on fixed words and round trips, then EncodeInput and
 * DecodeInput on whole registers.
 */
#include <gtest/gtest.h>

#include "mezzlib/InputCodec.h"

namespace {

constexpr uint32_t kClock = 80000000;

TEST(InputCodec, CentreFrequencyWords) {
  struct Case { int64_t hz; uint32_t reg05; uint32_t reg06; };
  // The word is -f / clock * 2^32 modulo 2^32 and register 6 is 1 for f <= 0: -20 MHz is a quarter
  // of 80 MHz, giving 0x40000000, and 10 MHz gives -2^29, 0xE0000000.
  const Case cases[] = {
      {-20000000, 0x40000000, 1}, {-19990000, 0x3FF7CED9, 1}, {10000000, 0xE0000000, 0}, {0, 0x00000000, 1},
      {-19980000, 0x3FEF9DB2, 1}, {-19970000, 0x3FE76C8B, 1},
  };
  for (const Case& c : cases) {
    uint32_t r5 = 0, r6 = 0;
    vornex::EncodeCentreFrequency(c.hz, kClock, &r5, &r6);
    EXPECT_EQ(r5, c.reg05) << c.hz;
    EXPECT_EQ(r6, c.reg06) << c.hz;
    EXPECT_EQ(vornex::NcoFrequency(r5, kClock), c.hz);
  }
}

TEST(InputCodec, CentreFrequencyRoundTripsOverTheWholeRange) {
  // Clocks from 10 kHz to 100 MHz, stepped to about 997 points across the open range of plus and
  // minus half the clock; the step is at least 1 Hz.
  for (uint32_t clock : {80000000u, 10000u, 100000000u, 12345678u}) {
    const int64_t half = clock / 2;
    const int64_t step = std::max<int64_t>(1, clock / 997);
    for (int64_t f = -half + 1; f < half; f += step) {
      uint32_t r5 = 0, r6 = 0;
      vornex::EncodeCentreFrequency(f, clock, &r5, &r6);
      ASSERT_EQ(vornex::NcoFrequency(r5, clock), f) << clock;
      ASSERT_EQ(r6, f <= 0 ? 1u : 0u) << f;
    }
  }
}

TEST(InputCodec, PhaseWordsAndRoundTrip) {
  // The phase word is degrees * 65536 / 360 truncated: 1 degree is 182.04, stored as 0xB6 = 182,
  // and 359 gives 0xFF49.
  EXPECT_EQ(vornex::EncodePhase(90), 0x4000u);
  EXPECT_EQ(vornex::EncodePhase(1), 0xB6u);
  EXPECT_EQ(vornex::EncodePhase(359), 0xFF49u);
  EXPECT_EQ(vornex::EncodePhase(0), 0u);
  for (int p = 0; p < 360; ++p) EXPECT_EQ(vornex::DecodePhase(vornex::EncodePhase(p)), p);
}

TEST(InputCodec, NoiseLevelWordsAndRoundTrip) {
  EXPECT_EQ(vornex::EncodeNoiseLevel(0), 262144u);
  EXPECT_EQ(vornex::EncodeNoiseLevel(50), 82897211u);
  // The first argument is the generator's on flag; with it off, or with a zero word, the level
  // reads as 0.
  for (int dB = 1; dB <= 50; ++dB) EXPECT_EQ(vornex::DecodeNoiseLevel(1, vornex::EncodeNoiseLevel(dB)), dB);
  EXPECT_EQ(vornex::DecodeNoiseLevel(0, vornex::EncodeNoiseLevel(30)), 0) << "generator off";
  EXPECT_EQ(vornex::DecodeNoiseLevel(1, 0), 0);
}

TEST(InputCodec, CicShift) {
  // By the test's comments the shift is 45 less a term set by order and decimation, clamped at 0:
  // order 0 leaves 45, (5, 512) takes 45, (5, 65535) takes 79.
  EXPECT_EQ(vornex::CicShift(5, 80), 14u);
  for (uint32_t r : {4u, 80u, 65535u}) EXPECT_EQ(vornex::CicShift(0, r), 45u);
  EXPECT_EQ(vornex::CicShift(5, 65535), 0u) << "45 - 79 is not positive";
  EXPECT_EQ(vornex::CicShift(5, 512), 0u) << "45 - 45";
}

TEST(InputCodec, EncodeBuildsEveryRegister) {
  ChannelConfig ch{};
  ch.control[0x00] = 0xABCD0007;
  ch.control[0x04] = 0xFFFFFFFF;
  vornex::InputSettings s;
  s.inputSource = 2;
  s.numberFormat = 3;
  s.directFormat = true;
  s.demultiplexer = 5;
  s.ncoInterpolation = true;
  s.noiseLevel = 20;
  s.centreFrequency = -20000000;
  s.phase = 90;
  s.frequencyOffset = 2;
  s.cicOrder = 5;
  s.cicDecimation = 80;
  vornex::EncodeInput(&ch, s, kClock);
  // The upper half 0xABCD of control[0x00] survives, while control[0x04], preset to all ones, is
  // rebuilt; its field at bit 14 holds CicShift(5, 80) = 14, and control[0x02] is 80 - 1.
  EXPECT_EQ(ch.control[0x00], 0x300u | 0x4000u | 0x400u | 0x8u | 0x50u | 1u | 0xABCD0006u);
  EXPECT_EQ(ch.control[0x01], 2621440u);
  EXPECT_EQ(ch.control[0x02], 79u);
  EXPECT_EQ(ch.control[0x03], 3u);
  EXPECT_EQ(ch.control[0x04], 3u | 0x0000u | 0x8u | (14u << 14));
  EXPECT_EQ(ch.control[0x05], 0x40000000u);
  EXPECT_EQ(ch.control[0x06], 1u);
  EXPECT_EQ(ch.control[0x1C], 0x4000u);

  vornex::InputSettings back;
  vornex::DecodeInput(ch, kClock, &back);
  EXPECT_EQ(back.inputSource, 2);
  EXPECT_EQ(back.numberFormat, 3);
  EXPECT_TRUE(back.directFormat);
  EXPECT_EQ(back.demultiplexer, 5);
  EXPECT_TRUE(back.ncoInterpolation);
  EXPECT_EQ(back.noiseLevel, 20);
  EXPECT_EQ(back.centreFrequency, -20000000);
  EXPECT_EQ(back.phase, 90);
  EXPECT_EQ(back.frequencyOffset, 2);
  EXPECT_EQ(back.cicOrder, 5);
  EXPECT_EQ(back.cicDecimation, 80u);
}

TEST(InputCodec, SkippedCicHasFullBypassAndShift45) {
  ChannelConfig ch{};
  vornex::InputSettings s;
  s.cicOrder = 0;
  s.cicDecimation = 1000;
  vornex::EncodeInput(&ch, s, kClock);
  // Order 0 gives the bypass bits 0x3E00 and shift 45; decimation 1000 leaves no trace in register
  // 4.
  EXPECT_EQ(ch.control[0x04], 0x3E00u | (45u << 14));
}

TEST(InputCodec, ChoicesRoundTrip) {
  // "MCU (ENI импульс)" shares its code with "MCU (ENI вкл)" and reads back as it.
  const int sourceBack[8] = {0, 1, 2, 3, 4, 5, 6, 5};
  for (int i = 0; i < 8; ++i) {
    ChannelConfig ch{};
    vornex::InputSettings s;
    s.inputSource = i;
    vornex::EncodeInput(&ch, s, kClock);
    vornex::InputSettings back;
    vornex::DecodeInput(ch, kClock, &back);
    EXPECT_EQ(back.inputSource, sourceBack[i]) << i;
  }
  // 150 combinations of number format, CIC order and frequency offset, then decimations 4..65535
  // stepped by 61, each decoding to the value encoded.
  for (int f = 0; f < 5; ++f) {
    for (int order = 0; order <= 5; ++order) {
      for (int offset = 0; offset < 5; ++offset) {
        ChannelConfig ch{};
        vornex::InputSettings s;
        s.numberFormat = f;
        s.cicOrder = order;
        s.frequencyOffset = offset;
        vornex::EncodeInput(&ch, s, kClock);
        vornex::InputSettings back;
        vornex::DecodeInput(ch, kClock, &back);
        EXPECT_EQ(back.numberFormat, f);
        EXPECT_EQ(back.cicOrder, order);
        EXPECT_EQ(back.frequencyOffset, offset);
      }
    }
  }
  for (uint32_t r = 4; r <= 65535; r += 61) {
    ChannelConfig ch{};
    vornex::InputSettings s;
    s.cicDecimation = r;
    vornex::EncodeInput(&ch, s, kClock);
    vornex::InputSettings back;
    vornex::DecodeInput(ch, kClock, &back);
    ASSERT_EQ(back.cicDecimation, r);
  }
}

TEST(InputCodec, UnknownCicBypassMaskLeavesTheOrderAlone) {
  ChannelConfig ch{};
  ch.control[0x04] = 0x0A00;  // bypass mask 5: no order
  vornex::InputSettings s;
  s.cicOrder = 3;
  // DecodeInput leaves a field alone when the registers name no value for it, so the caller's
  // cicOrder survives.
  vornex::DecodeInput(ch, kClock, &s);
  EXPECT_EQ(s.cicOrder, 3);
}

}  // namespace
