/*
 * Tests the detector codec: parsing the interval text field, encoding the control and input words
 * from settings while carrying through the bits the settings do not own, and decoding them back.
 * Round trips run over edge values, and over every value of the count field, so that applying
 * unchanged settings rewrites the chip word bit for bit.
 */
#include <gtest/gtest.h>

#include "mezzlib/DetectorCodec.h"

namespace {

TEST(DetectorCodec, IntervalField) {
  struct Case { const char* text; std::optional<uint32_t> value; };
  // The continuous word, "0" and "1" all give interval 0, and 2 to 65535 are kept. Anything
  // larger, empty, signed or with trailing characters is rejected.
  const Case cases[] = {{"непрерывно", 0}, {"0", 0}, {"1", 0}, {"2", 2}, {"65535", 65535},
                        {"70000", std::nullopt}, {"65536", std::nullopt}, {"", std::nullopt},
                        {"abc", std::nullopt}, {"-3", std::nullopt}, {"12x", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(vornex::ParseDetectorInterval(c.text), c.value) << c.text;
}

TEST(DetectorCodec, ControlWordAndContinuousInterval) {
  vornex::DetectorSettings s;
  s.type = 1;
  s.leak = 3;
  s.interval = 1000;
  // Bits 21 to 31 of the old word survive. Leak 3 and type 1 form 12 | 1 = 0xD in bits 16 to 19,
  // and the count field stores the interval minus two, here 998.
  EXPECT_EQ(vornex::EncodeDetectorControl(0xFFFFFFFF, s), 0xFFE00000u | (((12u & 0xF) | 1u) << 16) | 998u);
  s.interval = 1;
  // Interval 1 sets the continuous bit 20 and leaves a count of 0.
  EXPECT_EQ(vornex::EncodeDetectorControl(0, s) & 0x1FFFFF, 0x100000u | (0xDu << 16));
  s.interval = 0;
  EXPECT_EQ(vornex::DecodeDetector(0, vornex::EncodeDetectorControl(0, s)).interval, 0u);
  for (uint32_t n = 2; n < 65536; n += 97) {
    s.interval = n;
    ASSERT_EQ(vornex::DecodeDetector(0, vornex::EncodeDetectorControl(0, s)).interval, n);
  }
}

// Applying unchanged settings must not change the chip: every stored count
// (the longest ones included) and the continuous bit come back as they were.
TEST(DetectorCodec, DecodeThenEncodeGivesTheStoredControlWord) {
  const uint32_t carried[] = {0x00000000, 0xFFE00000, 0x5A400000};
  const uint32_t modes[] = {0x00000, 0x10000, 0x20000, 0x40000, 0x80000, 0xE0000};
  const uint32_t edges[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFD, 0xFFFE, 0xFFFF};
  for (uint32_t high : carried)
    for (uint32_t mode : modes)
      for (uint32_t continuous : {0u, 0x100000u})
        for (uint32_t count : edges) {
          const uint32_t word = high | mode | continuous | count;
          ASSERT_EQ(vornex::EncodeDetectorControl(word, vornex::DecodeDetector(0, word)), word) << std::hex << word;
        }
  for (uint32_t count = 0; count <= 0xFFFF; ++count)
    for (uint32_t continuous : {0u, 0x100000u}) {
      const uint32_t word = 0x40000 | continuous | count;
      ASSERT_EQ(vornex::EncodeDetectorControl(word, vornex::DecodeDetector(0, word)), word) << std::hex << word;
    }
  // The count field's largest value, 0xFFFF, stands for 0xFFFF + 2 = 65537.
  EXPECT_EQ(vornex::DecodeDetector(0, 0xFFFF).interval, 65537u) << "the longest interval the field holds";
}

TEST(DetectorCodec, InputWordRoundTrip) {
  // "MCU (ENI импульс)" at index 5 reads back unchanged on this page.
  for (int source = 0; source < 7; ++source) {
    for (int format = 0; format < 5; ++format) {
      vornex::DetectorSettings s;
      s.inputSource = source;
      s.numberFormat = format;
      s.offsetFormat = format % 2;
      s.demultiplexer = source;
      s.interpolation = format > 2;
      const uint32_t word = vornex::EncodeDetectorInput(0xABCD0000, s);
      // The top 16 bits of the previous input word are carried through unchanged.
      EXPECT_EQ(word >> 16, 0xABCDu);
      const vornex::DetectorSettings back = vornex::DecodeDetector(word, 0);
      EXPECT_EQ(back.inputSource, source);
      EXPECT_EQ(back.numberFormat, format);
      EXPECT_EQ(back.offsetFormat, s.offsetFormat);
      EXPECT_EQ(back.demultiplexer, source);
      EXPECT_EQ(back.interpolation, s.interpolation);
    }
  }
  // From a zero word, settings with only their first member set to 5 encode to 0x8000.
  EXPECT_EQ(vornex::EncodeDetectorInput(0, vornex::DetectorSettings{5}), 0x8000u);
}

TEST(DetectorCodec, TypeThreeDependsOnInterpolation) {
  // A type field of 3 (bits 16 and 17) decodes as type 2 when the input word has bit 3 set, and as
  // type 0 otherwise.
  EXPECT_EQ(vornex::DecodeDetector(0x8, 0x30000).type, 2);
  EXPECT_EQ(vornex::DecodeDetector(0x0, 0x30000).type, 0);
  for (int type = 0; type < 3; ++type) {
    for (int leak = 0; leak < 4; ++leak) {
      vornex::DetectorSettings s;
      s.type = type;
      s.leak = leak;
      const vornex::DetectorSettings back = vornex::DecodeDetector(0, vornex::EncodeDetectorControl(0, s));
      EXPECT_EQ(back.type, type);
      EXPECT_EQ(back.leak, leak);
    }
  }
}

}  // namespace
