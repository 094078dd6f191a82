/*
 * Exercises the board's EDMA model through its registers. Parameter sets are six words at 24-byte
 * steps from kParam. Events are started through ESR or raised by a device, and each completion
 * shows as the CIPR bit chosen by the set's transfer-complete code. SetParams writes a set, Opt
 * packs the options word, and WaitPending polls a CIPR register for up to five seconds. The cases
 * cover element sizes, element versus frame synchronisation, index mode, linking, address
 * alignment, the high channel half, chaining, a transfer that writes ESR, event latching, and a
 * FIFO-fed transfer with the FPGA loaded.
 */
#include <gtest/gtest.h>

#include "common/BoardMap.h"
#include "tests/sim/TestNames.h"

#include <string>
#include <vector>

#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/sim/BoardBus.h"

namespace {

namespace fpga1 = boardmap::fpga1;

using namespace std::chrono_literals;

constexpr uint32_t kParam = 0x01A00000;
// The High registers serve channels 32 to 63, bit n standing for channel 32 + n, as
// HighChannelsCompleteIntoTheHighHalf shows with channel 35 on bit 3.
constexpr uint32_t kCipr = 0x01A0FFE4, kCcer = 0x01A0FFEC, kEr = 0x01A0FFF0, kEer = 0x01A0FFF4, kEcr = 0x01A0FFF8,
                   kEsr = 0x01A0FFFC, kCiprHigh = 0x01A0FFA4, kEsrHigh = 0x01A0FFBC;

struct Params {
  uint32_t opt, src, cnt, dst, idx, rld;
};

class EdmaTest : public testing::Test {
 protected:
  explicit EdmaTest(sim::BoardConfig config = {}) : board_(config), bus_(board_), inspect_(board_) {}

  void SetParams(unsigned set, const Params& p) {
    const uint32_t words[6] = {p.opt, p.src, p.cnt, p.dst, p.idx, p.rld};
    for (unsigned i = 0; i < 6; ++i) bus_.WriteRegister(kParam + 24 * set + 4 * i, words[i]);
  }
  uint32_t Param(unsigned set, unsigned word) { return bus_.ReadRegister(kParam + 24 * set + 4 * word); }
  bool WaitPending(uint32_t cipr, uint32_t bit) {
    return simtest::Eventually([&] { return bus_.ReadRegister(cipr) & bit; }, 5000ms);
  }

  sim::Board board_;
  simtest::BoardBus bus_;
  sim::Inspector inspect_;
};

// Bits 29 and 20 are always set. tcc is split, with its low four bits at 16 to 19 and the rest
// from bit 13, so tcc 35 (0x23) gives 3 << 16 | 2 << 13. link sets bit 1 and fs sets bit 0.
constexpr uint32_t Opt(unsigned esize, unsigned sum, unsigned dum, unsigned tcc, bool fs, bool link = false) {
  return 1u << 29 | esize << 27 | sum << 24 | dum << 21 | 1u << 20 | (tcc & 0xF) << 16 | (tcc >> 4) << 13 |
         (link ? 2u : 0u) | (fs ? 1u : 0u);
}

struct SizeCase {
  unsigned esize;
  unsigned bytes;
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.bytes << "-byte elements"; }
};

class EdmaElementSize : public EdmaTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(EdmaElementSize, ManualFrameCopiesWholeElements) {
  // Word i is 0x03020100 + 0x04040404 * i, which gives every byte of the 256-byte block a distinct
  // value 0 to 255 whatever the element size.
  for (uint32_t i = 0; i < 64; ++i) bus_.Write32(0x1000 + 4 * i, 0x03020100u + 0x04040404u * i);
  // 16, 32 or 64 elements, always 64 bytes; the upper half of the count word is 0, so this is the
  // only frame.
  const unsigned count = 64 / GetParam().bytes;  // elements in 64 bytes
  SetParams(7, {Opt(GetParam().esize, 1, 1, 7, true), 0x1000, count, 0x2000, 0, 0});
  bus_.WriteRegister(kEsr, 1u << 7);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 7));
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(bus_.Read32(0x2000 + 4 * i), bus_.Read32(0x1000 + 4 * i));
  EXPECT_EQ(bus_.Read32(0x2040), 0u) << "nothing beyond the frame";
  EXPECT_EQ(Param(7, 2), 0u) << "counts done";
  // The source address has advanced by the 64 bytes copied, from 0x1000 to 0x1040.
  EXPECT_EQ(Param(7, 1), 0x1040u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EdmaElementSize,
                         testing::Values(SizeCase{0, 4}, SizeCase{1, 2}, SizeCase{2, 1}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.bytes); });

TEST_F(EdmaTest, ElementSynchronisedRunsOneElementPerEventAndReloadsTheCount) {
  for (uint32_t i = 0; i < 8; ++i) bus_.Write32(0x3000 + 4 * i, 100 + i);
  // Element-synchronised with count 1 << 16 | 4, i.e. two frames of four words, one word per
  // event. The reload 4 << 16 restores the element count of 4 for the second frame, and event e
  // copies 99 + e to 0x4000 + 4 * (e - 1).
  SetParams(9, {Opt(0, 1, 1, 9, false), 0x3000, 1u << 16 | 4, 0x4000, 0, 4u << 16});
  for (int event = 1; event <= 8; ++event) {
    bus_.WriteRegister(kEsr, 1u << 9);
    ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read32(0x4000 + 4 * (event - 1)) == 99u + event; }))
        << "event " << event;
    if (event < 8) {
      // Completion is flagged only after the eighth and last event.
      EXPECT_EQ(bus_.ReadRegister(kCipr) & (1u << 9), 0u);
    }
  }
  ASSERT_TRUE(WaitPending(kCipr, 1u << 9));
  bus_.WriteRegister(kCipr, 1u << 9);
  EXPECT_EQ(bus_.ReadRegister(kCipr), 0u) << "written one clears";
}

TEST_F(EdmaTest, IndexModeUsesElementAndFrameIndexes) {
  for (uint32_t i = 0; i < 64; ++i) bus_.Write32(0x5000 + 4 * i, i);
  // Two frames of three words: elements 8 bytes apart, the next frame 32 bytes on.
  SetParams(3, {Opt(0, 3, 1, 3, true), 0x5000, 1u << 16 | 3, 0x6000, uint32_t(32) << 16 | 8, 0});
  bus_.WriteRegister(kEsr, 1u << 3);
  ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read32(0x6008) == 4u; }));
  // After one event the frame count has dropped from 1 to 0 and the element count is back at 3.
  EXPECT_EQ(Param(3, 2), 0u << 16 | 3) << "one frame left";
  bus_.WriteRegister(kEsr, 1u << 3);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 3));
  // Frame one reads words 0, 2 and 4 (8 bytes apart). Frame two starts 32 bytes after the last
  // element at 0x5010, i.e. at 0x5030 or word 12, giving 12, 14 and 16.
  const uint32_t expected[6] = {0, 2, 4, 12, 14, 16};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(bus_.Read32(0x6000 + 4 * i), expected[i]) << i;
}

TEST_F(EdmaTest, LinkReloadsTheParameterSet) {
  bus_.Write32(0x7000, 0xABCD0123);
  // rld is the byte offset of set 64 within parameter RAM (64 * 24), so when set 12 completes, the
  // six words of set 64 are copied over it.
  const Params reload{Opt(0, 0, 0, 12, true, true), 0x7000, 1, 0x7100, 0, 64 * 24};
  SetParams(64, reload);
  // Set 12 writes to 0x7200 first; set 64 differs only in its destination 0x7100, which shows
  // which set ran.
  SetParams(12, {Opt(0, 0, 0, 12, true, true), 0x7000, 1, 0x7200, 0, 64 * 24});
  bus_.WriteRegister(kEsr, 1u << 12);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 12));
  EXPECT_EQ(bus_.Read32(0x7200), 0xABCD0123u);
  EXPECT_EQ(Param(12, 3), 0x7100u);
  EXPECT_EQ(Param(12, 2), 1u);
  // Clears the pending bit so the next WaitPending sees the new completion, not the old one.
  bus_.WriteRegister(kCipr, 1u << 12);
  bus_.WriteRegister(kEsr, 1u << 12);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 12));
  EXPECT_EQ(bus_.Read32(0x7100), 0xABCD0123u) << "the reloaded set ran";
}

TEST_F(EdmaTest, AddressBitsBelowTheElementSizeAreIgnored) {
  bus_.Write32(0xB000, 0x11223344);
  bus_.Write32(0xB004, 0x55667788);
  // With 4-byte elements the low two address bits are dropped: 0xB002 reads from 0xB000 and 0xB101
  // writes to 0xB100.
  SetParams(6, {Opt(0, 1, 1, 6, true), 0xB002, 2, 0xB101, 0, 0});
  bus_.WriteRegister(kEsr, 1u << 6);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 6));
  EXPECT_EQ(bus_.Read32(0xB100), 0x11223344u);
  EXPECT_EQ(bus_.Read32(0xB104), 0x55667788u);
}

TEST_F(EdmaTest, HighChannelsCompleteIntoTheHighHalf) {
  bus_.Write32(0x8000, 42);
  SetParams(35, {Opt(0, 1, 1, 35, true), 0x8000, 1, 0x8004, 0, 0});
  // Channel 35 is bit 3 of the high ESR, and tcc 35 completes into bit 3 of the high CIPR, leaving
  // the low CIPR at 0.
  bus_.WriteRegister(kEsrHigh, 1u << 3);
  ASSERT_TRUE(WaitPending(kCiprHigh, 1u << 3));
  EXPECT_EQ(bus_.Read32(0x8004), 42u);
  EXPECT_EQ(bus_.ReadRegister(kCipr), 0u);
}

TEST_F(EdmaTest, ChainedCompletionStartsTheNextChannel) {
  bus_.Write32(0x9000, 1);
  bus_.Write32(0x9100, 2);
  // Set 20 completes with code 21. With CCER bit 21 set, that completion starts channel 21, so
  // only channel 20 is started by hand.
  SetParams(20, {Opt(0, 1, 1, 21, true), 0x9000, 1, 0x9004, 0, 0});
  SetParams(21, {Opt(0, 1, 1, 21, true), 0x9100, 1, 0x9104, 0, 0});
  bus_.WriteRegister(kCcer, 1u << 21);
  bus_.WriteRegister(kEsr, 1u << 20);
  ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read32(0x9104) == 2u; }));
  EXPECT_EQ(bus_.Read32(0x9004), 1u);
}

TEST_F(EdmaTest, ATransferMayStartAnotherThroughEsr) {
  bus_.Write32(0xC000, 1u << 8);  // what channel 10 writes into ESR
  bus_.Write32(0xC100, 77);
  // With sum and dum 0, one word (1 << 8) is copied to the ESR address, which starts channel 8;
  // only channel 8's completion is waited on.
  SetParams(10, {Opt(0, 0, 0, 10, true), 0xC000, 1, kEsr, 0, 0});
  SetParams(8, {Opt(0, 1, 1, 8, true), 0xC100, 1, 0xC104, 0, 0});
  bus_.WriteRegister(kEsr, 1u << 10);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 8));
  EXPECT_EQ(bus_.Read32(0xC104), 77u);
}

TEST_F(EdmaTest, EventsWaitInErUntilEnabledAndEcrDropsThem) {
  bus_.Write32(0xA000, 5);
  SetParams(5, {Opt(0, 1, 1, 5, true), 0xA000, 1, 0xA004, 0, 0});
  // With EER clear, the event is only latched in ER. ECR then clears it, and a second event stays
  // latched until the EER write below starts it and empties ER.
  board_.GetEdma().RaiseEvent(5);  // the device's event, with EER clear
  EXPECT_EQ(bus_.ReadRegister(kEr), 1u << 5);
  EXPECT_EQ(bus_.ReadRegister(kEsr), 0u) << "ESR reads 0";
  bus_.WriteRegister(kEcr, 1u << 5);
  EXPECT_EQ(bus_.ReadRegister(kEr), 0u);
  board_.GetEdma().RaiseEvent(5);
  bus_.WriteRegister(kEer, 1u << 5);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 5));
  EXPECT_EQ(bus_.Read32(0xA004), 5u);
  EXPECT_EQ(bus_.ReadRegister(kEr), 0u);
}

sim::BoardConfig LoadedFpga() {
  sim::BoardConfig config;
  config.fpgaLoaded = true;
  return config;
}

class EdmaFromFifo : public EdmaTest {
 protected:
  EdmaFromFifo() : EdmaTest(LoadedFpga()) {}
};

// The EDMA host test: two frames of 1024 16-bit words from the FIFO port into
// internal memory on the FIFO's events.
TEST_F(EdmaFromFifo, FramesOfTheCounterLandInInternalMemory) {
  bus_.Write16(fpga1::Address(fpga1::kControl), 0);
  bus_.Write16(fpga1::Address(fpga1::kConfig), 0x0123);
  bus_.Write16(fpga1::Address(fpga1::kMode), 8);
  bus_.Write16(fpga1::Address(fpga1::kMode), 4);
  // Disables channel 5 and drops any latched event before its set is rewritten, so no event can
  // run a half-written set.
  bus_.WriteRegister(kEer, bus_.ReadRegister(kEer) & ~(1u << 5));
  bus_.WriteRegister(kEcr, 1u << 5);
  // By Opt's layout the options give 2-byte elements, sum 0, dum 1, tcc 0 and frame
  // synchronisation. The count 1 << 16 | 0x400 is two frames of 1024 elements, 4096 bytes from
  // 0x80000.
  SetParams(5, {0x28300001, boardmap::kAdcFifoPort, 1u << 16 | 0x0400, 0x00080000, 0x0400u << 16, 0});
  bus_.WriteRegister(kEer, bus_.ReadRegister(kEer) | 1u << 5);
  bus_.Write16(fpga1::Address(fpga1::kControl), 1);
  ASSERT_TRUE(WaitPending(kCipr, 1u << 0)) << "transfer-complete code 0";
  bus_.WriteRegister(kEer, bus_.ReadRegister(kEer) & ~(1u << 5));
  bus_.Write16(fpga1::Address(fpga1::kControl), 0);

  std::vector<uint16_t> words(2048);
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(bus_.Read16(0x00080000 + 2 * i));
  // Each word is the previous one plus one, with uint16_t wrap, across both frames, and the first
  // is 0.
  for (size_t j = 1; j < words.size(); ++j) ASSERT_EQ(words[j], static_cast<uint16_t>(words[j - 1] + 1)) << j;
  EXPECT_EQ(words[0], 0u);
  EXPECT_EQ(bus_.Read16(0x00081000), 0u) << "nothing beyond the two frames";
  // At least one FIFO event per frame.
  EXPECT_GE(inspect_.FifoEvents(), 2u);
  EXPECT_EQ(inspect_.EdmaParameter(5, 2), 0u);
}

}  // namespace
