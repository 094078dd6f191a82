/*
 * Checks the filter-chain codec on an 80 MHz channel whose CIC output is 1 MHz: EncodeFilterChain
 * fills 32 four-word instruction slots and fields of control, DecodeFilterChain reads settings
 * back, and CheckFilterChain judges whether a chain fits a chip. ExpectEndAndFiller checks slot 0,
 * the closing slot and the filler after it; the tests compare exact words, single fields and round
 * trips.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mezzlib/FIRInstruction.h"
#include "mezzlib/FilterChain.h"
#include "tests/mezzlib/FilterChains.h"

namespace {

constexpr uint32_t kClock = 80000000;

// Slot n is the four words at 4n..4n+3, so slots 0..31 cover all 128 instruction words.
std::vector<uint32_t> Slot(const ChannelConfig& ch, int slot) {
  return {ch.instructions[4 * slot], ch.instructions[4 * slot + 1], ch.instructions[4 * slot + 2],
          ch.instructions[4 * slot + 3]};
}

// Next reads the 5-bit field at bits 18..22 of a slot's first word, which the tests compare with
// slot indices; PathBits reads bits 25..26.
uint32_t Next(const ChannelConfig& ch, int slot) { return (ch.instructions[4 * slot] >> 18) & 0x1F; }
uint32_t PathBits(const ChannelConfig& ch, int slot) { return (ch.instructions[4 * slot] >> 25) & 3; }

vornex::FilterChainSettings WorkedExample() {
  vornex::FilterChainSettings s;
  s.stageOn[0] = s.stageOn[1] = true;
  s.stageKind[0] = 0;
  s.stageDecimation[0] = 5;
  s.stageKind[1] = 1;
  s.stageDecimation[1] = 4;
  return s;
}

// control[0x02] holds the CIC decimation minus one, so 79 divides 80 MHz by 80 to give 1 MHz.
ChannelConfig Channel80() {
  ChannelConfig ch{};
  ch.control[0x02] = 79;  // CIC output 1 MHz at 80 MHz
  return ch;
}

// Slot 0 must be {1,0,0,0}, the given slot the pair 0x107, 0xD80, and each later slot up to 31 the
// filler 0x80.
void ExpectEndAndFiller(const ChannelConfig& ch, int endSlot) {
  EXPECT_EQ(Slot(ch, 0), (std::vector<uint32_t>{1, 0, 0, 0}));
  EXPECT_EQ(Slot(ch, endSlot), (std::vector<uint32_t>{0x107, 0xD80, 0, 0})) << "end at slot " << endSlot;
  for (int s = endSlot + 1; s < 32; ++s) EXPECT_EQ(Slot(ch, s), (std::vector<uint32_t>{0x80, 0, 0, 0})) << s;
}

TEST(FilterChain, WorkedExample) {
  ChannelConfig ch = Channel80();
  vornex::EncodeFilterChain(&ch, kClock, WorkedExample());
  EXPECT_EQ(Slot(ch, 1), (std::vector<uint32_t>{0x290804C8, 0x00C0A800, 0x3F41401F, 0x019FF002}));
  EXPECT_EQ(Slot(ch, 2), (std::vector<uint32_t>{0x2B0C04C0, 0x01208420, 0x3EC04007, 0x019FF003}));
  EXPECT_EQ(Slot(ch, 3), (std::vector<uint32_t>{0x00000107, 0x00000D80, 0, 0}));
  ExpectEndAndFiller(ch, 3);
  EXPECT_EQ(ch.control[0x0C], 0x01405014u);
  EXPECT_EQ(ch.control[0x0A] & 0xFFF, 0u) << "auto delay without resampler is 1";
}

TEST(FilterChain, ReadBackOfTheWorkedExample) {
  ChannelConfig ch = Channel80();
  vornex::EncodeFilterChain(&ch, kClock, WorkedExample());
  const vornex::FilterChainSettings s = vornex::DecodeFilterChain(ch, kClock);
  EXPECT_TRUE(s.stageOn[0]);
  EXPECT_TRUE(s.stageOn[1]);
  EXPECT_FALSE(s.stageOn[2]);
  EXPECT_EQ(s.stageKind[0], 0);
  EXPECT_EQ(s.stageDecimation[0], 5u);
  EXPECT_EQ(s.stageKind[1], 1);
  EXPECT_EQ(s.stageDecimation[1], 4u);
  EXPECT_FALSE(s.resamplerOn);
  EXPECT_FALSE(s.interpolatorOn);
  EXPECT_EQ(s.outputPath, 0);
  EXPECT_EQ(s.fifoDelay, vornex::kAutoDelayText);
}

// A single stage at decimation 1024 gives the same control[0x0C] as the no-stage pass-through
// below.
TEST(FilterChain, Decimation1024GivesTotalOne) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  s.stageOn[0] = true;
  s.stageDecimation[0] = 1024;
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(ch.control[0x0C], 0x00100401u);
}

TEST(FilterChain, NoStageAtAllIsAPassThrough) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  // With no stage on, slot 1 holds one pass-through instruction, the chain closes at slot 2, and
  // outputPath 1 still round-trips.
  s.outputPath = 1;
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(Slot(ch, 1), (std::vector<uint32_t>{0x29040AC8 | 0x8 | (2u << 25) | (2u << 18), 0x2000, 0x3FE01007,
                                                0x011FF801}));
  ExpectEndAndFiller(ch, 2);
  EXPECT_EQ(ch.control[0x0C], 0x00100401u);
  const vornex::FilterChainSettings back = vornex::DecodeFilterChain(ch, kClock);
  EXPECT_FALSE(back.stageOn[0]);
  EXPECT_FALSE(back.resamplerOn);
  EXPECT_EQ(back.outputPath, 1);
}

TEST(FilterChain, ResamplerOnlyEndsRightAfterIt) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  s.resamplerOn = true;
  s.resamplerClock = 400000;  // h = 2.5: category 2, 16 words
  s.outputPath = 2;
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(Next(ch, 1), 2u);
  EXPECT_EQ(PathBits(ch, 1), 3u);
  EXPECT_EQ(ch.instructions[4] & 0x8, 0x8u);
  EXPECT_EQ(Slot(ch, 1)[1], 0x24000000u | (1u << 10) | (2u << 13)) << "16 words, category 2";
  ExpectEndAndFiller(ch, 2);
  // The 56-bit ratio spans control[0x07] (upper 32 bits) and the top 24 bits of control[0x08]; h =
  // 1 MHz / 400 kHz = 2.5 gives 2^56 / 2.5.
  const uint64_t t = (static_cast<uint64_t>(ch.control[0x07]) << 24) | (ch.control[0x08] >> 8);
  EXPECT_EQ(t, static_cast<uint64_t>((uint64_t{1} << 56) / 2.5));
  const vornex::FilterChainSettings back = vornex::DecodeFilterChain(ch, kClock);
  EXPECT_TRUE(back.resamplerOn);
  EXPECT_NEAR(back.resamplerClock, 400000.0, 1.0);
  EXPECT_EQ(back.outputPath, 2);
}

TEST(FilterChain, InterpolatorOnly) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  s.interpolatorOn = true;
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(Slot(ch, 1), (std::vector<uint32_t>{0x290012C0 | 0x8 | (1u << 25) | (2u << 18),
                                                0x03E00000 | (1u << 10) | (1u << 13), 0x3EA01007, 0x015FF805}));
  ExpectEndAndFiller(ch, 2);
  const vornex::FilterChainSettings back = vornex::DecodeFilterChain(ch, kClock);
  EXPECT_TRUE(back.interpolatorOn);
  EXPECT_EQ(back.interpolatorKind, 0);
}

// The resampler in slot 1 jumps to slot 3, leaving slot 2 as the hand-over word 0x104; the
// interpolator slots 3 and 4 carry buffer offsets 8 and 8 + 16 = 24, and the chain closes at slot
// 5.
TEST(FilterChain, ResamplerWithBothInterpolators) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  s.resamplerOn = true;
  s.resamplerClock = 800000;
  s.interpolatorOn = true;
  s.interpolatorKind = 1;
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(Next(ch, 1), 3u) << "the resampler skips its hand-over slot";
  EXPECT_EQ(Slot(ch, 2), (std::vector<uint32_t>{0x104, 0, 0, 0}));
  EXPECT_EQ(Slot(ch, 1)[1], 0x24000000u | (1u << 13)) << "8 words, category 1";
  EXPECT_EQ(Slot(ch, 3)[1], 0x03E00000u | 8u | (1u << 10) | (1u << 13)) << "buffer after the resampler's 8";
  EXPECT_EQ(Slot(ch, 4)[1], 0x04A00000u | 24u | (1u << 10) | (1u << 13));
  EXPECT_EQ(PathBits(ch, 4), 1u) << "slot 4 is the last filter instruction (b = 4)";
  EXPECT_EQ(PathBits(ch, 3), 0u);
  ExpectEndAndFiller(ch, 5);
  // auto FIFO delay: 2 * clock / (3 * 800000 * 4)
  EXPECT_EQ(ch.control[0x0A] & 0xFFF, (160000000u / 9600000u) - 1);
  const vornex::FilterChainSettings back = vornex::DecodeFilterChain(ch, kClock);
  EXPECT_TRUE(back.resamplerOn);
  EXPECT_TRUE(back.interpolatorOn);
  EXPECT_EQ(back.interpolatorKind, 1);
}

// At h = 1 the ratio 2^56 no longer fits 56 bits, so both words hold all ones in their used bits,
// 2^56 - 1.
TEST(FilterChain, ResamplerAtItsInputRateKeepsTheLargestRatio) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  s.resamplerOn = true;
  s.resamplerClock = 1000000;  // h = 1
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(ch.control[0x07], 0xFFFFFFFFu);
  EXPECT_EQ(ch.control[0x08], 0xFFFFFF00u);
}

// Presetting bits 15..31 of control[0x0A] to ones checks that they are kept. The delay sits in the
// low 12 bits as value minus one: "1600" gives 0x63F, "1" gives 0, "4096" gives 0xFFF; "0" gives
// 0xFFF and "x" gives 0.
TEST(FilterChain, ShiftAndDelayField) {
  struct Case { int shift; const char* delay; uint32_t field; };
  const Case cases[] = {{0, "1600", 0x63F}, {1, "1", 0x4000}, {4, "0", 0x7FFF},
                        {2, "4096", 0x5FFF}, {3, "x", 0x6000}};
  for (const Case& c : cases) {
    ChannelConfig ch = Channel80();
    ch.control[0x0A] = 0xFFFF8000;
    vornex::FilterChainSettings s;
    s.resamplerShift = c.shift;
    s.fifoDelay = c.delay;
    vornex::EncodeFilterChain(&ch, kClock, s);
    EXPECT_EQ(ch.control[0x0A], 0xFFFF8000u | c.field) << c.delay;
    EXPECT_EQ(vornex::DecodeFilterChain(ch, kClock).resamplerShift, c.shift);
  }
}

// Per the comments, globals[0x03] 0xB selects a 20 MHz serial clock and control[0x15]/[0x17] one
// 16-bit output word.
TEST(FilterChain, CheckRefusesChainsThatDoNotFit) {
  ChipConfig chip{};
  chip.channels[0] = Channel80();
  chip.globals[0x03] = 0xB;  // CLK/4 = 20 MHz serial clock
  chip.channels[0].control[0x15] = 0xB0;  // one 16-bit word
  chip.channels[0].control[0x17] = 0x30;
  EXPECT_TRUE(vornex::CheckFilterChain(chip, 0, kClock, WorkedExample()));

  const vornex::FilterChainSettings big = testing_support::OversizedChain();
  EXPECT_FALSE(vornex::CheckFilterChain(chip, 0, kClock, big)) << "buffers 512 + 64 + 32";

  vornex::FilterChainSettings direct;  // 1 MHz out, 16 bits: 16 Mbit/s fits 20 MHz
  EXPECT_TRUE(vornex::CheckFilterChain(chip, 0, kClock, direct));
  direct.interpolatorOn = true;  // 2 MHz x 16 bits does not
  EXPECT_FALSE(vornex::CheckFilterChain(chip, 0, kClock, direct));
  chip.globals[0x03] = 0x8;  // serial clock off
  EXPECT_FALSE(vornex::CheckFilterChain(chip, 0, kClock, WorkedExample()));

  // With globals[0x03] at 0x9, each WorkedExample variant fails on its one changed field: a zero
  // resampler clock, a delay of 5000, past the 4096 that still fits, and decimation 0.
  chip.globals[0x03] = 0x9;
  vornex::FilterChainSettings bad = WorkedExample();
  bad.resamplerOn = true;
  bad.resamplerClock = 0;
  EXPECT_FALSE(vornex::CheckFilterChain(chip, 0, kClock, bad));
  bad = WorkedExample();
  bad.fifoDelay = "5000";
  EXPECT_FALSE(vornex::CheckFilterChain(chip, 0, kClock, bad));
  bad = WorkedExample();
  bad.stageDecimation[0] = 0;
  EXPECT_FALSE(vornex::CheckFilterChain(chip, 0, kClock, bad));
}

// Five starting kinds, first decimations 1, 4, 7, 10, 13, 16 and one to three stages, 90 chains;
// later stages decimate by 2 and outputPath names the last stage on.
TEST(FilterChain, ReadBackRoundTripsStageChains) {
  for (int kind = 0; kind < 5; ++kind) {
    for (uint32_t d1 = 1; d1 <= 16; d1 += 3) {
      for (int stages = 1; stages <= 3; ++stages) {
        ChannelConfig ch = Channel80();
        vornex::FilterChainSettings s;
        for (int n = 0; n < stages; ++n) {
          s.stageOn[n] = true;
          s.stageKind[n] = (kind + n) % 5;
          s.stageDecimation[n] = n == 0 ? d1 : 2;
        }
        s.outputPath = stages - 1;
        vornex::EncodeFilterChain(&ch, kClock, s);
        const vornex::FilterChainSettings back = vornex::DecodeFilterChain(ch, kClock);
        for (int n = 0; n < 3; ++n) {
          EXPECT_EQ(back.stageOn[n], n < stages);
          if (n < stages) {
            EXPECT_EQ(back.stageKind[n], s.stageKind[n]);
            EXPECT_EQ(back.stageDecimation[n], s.stageDecimation[n]);
          }
        }
        EXPECT_EQ(back.outputPath, s.outputPath);
      }
    }
  }
}

// stageOn[1] without stageOn[0] counts as no stage: bits 9..14 of slot 1's first word hold 5, as
// in the pass-through word ending 0xAC8.
TEST(FilterChain, Stage2CountsOnlyAfterStage1) {
  ChannelConfig ch = Channel80();
  vornex::FilterChainSettings s;
  s.stageOn[1] = true;
  s.stageDecimation[1] = 4;
  vornex::EncodeFilterChain(&ch, kClock, s);
  EXPECT_EQ(Slot(ch, 1)[0] & 0x7E00, 5u << 9) << "nothing counts: pass-through";
}

TEST(FIRInstruction, TypesFromTheKindCode) {
  struct Case { uint32_t w0; vornex::CFIRInstruction::Type type; };
  const Case cases[] = {{0x00000001, vornex::CFIRInstruction::kOther}, {0x00000080, vornex::CFIRInstruction::kEnd},
                        {0x000000C0, vornex::CFIRInstruction::kFilter}, {0x00000107, vornex::CFIRInstruction::kControl},
                        {0x00000180, vornex::CFIRInstruction::kControl}, {0x29040AC8, vornex::CFIRInstruction::kFilter}};
  for (const Case& c : cases) {
    const uint32_t words[4] = {c.w0, 0, 0, 0};
    vornex::CFIRInstruction in;
    in.Load(words);
    EXPECT_EQ(in.GetType(), c.type) << std::hex << c.w0;
  }
}

// FilterBufferSize rounds up to a power of two strictly above n, at least 16 and at most 512 (16
// gives 32, 9999 gives 512); BufferSizeCode is log2 of the size minus 3, so 1024 gives 7.
TEST(FIRInstruction, BufferSizes) {
  struct Case { uint32_t n; uint32_t size; };
  const Case cases[] = {{0, 16}, {15, 16}, {16, 32}, {27, 32}, {255, 256}, {256, 512}, {9999, 512}};
  for (const Case& c : cases) EXPECT_EQ(vornex::FilterBufferSize(c.n), c.size) << c.n;
  EXPECT_EQ(vornex::BufferSizeCode(8), 0u);
  EXPECT_EQ(vornex::BufferSizeCode(16), 1u);
  EXPECT_EQ(vornex::BufferSizeCode(1024), 7u);
}

}  // namespace
