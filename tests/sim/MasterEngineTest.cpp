/*
 * Tests the board's PCI master transfer engine, which moves a segment between DSP memory and host
 * memory once DSPMA, PCIMA and PCIMC are written in that order. Each test programs segments
 * through the fixture's register view. It waits on the test host for the interrupt that ends each
 * segment, and then checks the moved bytes, the PCIIS flags and the segment records the Inspector
 * keeps. The fixture connects the board to the host in its constructor and disconnects it in its
 * destructor. SDRAM is set up before any test runs, so DSP addresses at 0x8000xxxx hold data.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <numeric>

#include "common/C6416Registers.h"
#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/TestHost.h"

namespace {

using namespace std::chrono_literals;

using c6416::kDspma;
using c6416::kPciis;
using c6416::kPcima;
using c6416::kPcimc;
using namespace c6416::pci;
using c6416::hostport::kHsr;
using c6416::hostport::kHsrIntSrc;
// Host memory starts at this bus address and spans 0x200000 bytes, so addresses outside that range
// get no answer from the host.
constexpr uint64_t kHostBase = 0x20000000;

class MasterEngine : public testing::Test {
 protected:
  // The connection and SDRAM set-up must come before any test programs a segment, because a
  // segment that targets SDRAM before EMIF set-up has nowhere to go.
  explicit MasterEngine(sim::BoardConfig config = {})
      : board_(config), host_(kHostBase, 0x200000), bus_(board_), inspect_(board_) {
    board_.Connect(&host_);
    bus_.SetUpSdram();
  }
  ~MasterEngine() override { board_.Connect(nullptr); }

  // One segment as the driver programs it: DSPMA, PCIMA, then PCIMC starts it.
  void Program(uint32_t dspAddress, bool step, uint64_t busAddress, uint32_t length, unsigned start) {
    // The DSP address is aligned down to a word. A fixed-address segment sets kDspmaFixed, so
    // every word of the segment uses the same DSP word.
    bus_.WriteRegister(kDspma, (dspAddress & ~3u) | (step ? 0 : kDspmaFixed));
    bus_.WriteRegister(kPcima, static_cast<uint32_t>(busAddress));
    // PCIMC goes last because its START code begins the transfer, and the address registers must
    // already hold the segment's addresses.
    bus_.WriteRegister(kPcimc, Pcimc(length, start));
  }

  // Waits for the segment's interrupt and acknowledges it as the ISR does.
  void Finish(size_t interrupts) {
    // WaitForAssertions counts assertions since the host was created, so callers pass the running
    // total and not a per-segment count.
    ASSERT_TRUE(host_.WaitForAssertions(interrupts, 5000ms));
    EXPECT_EQ(bus_.ReadRegister(kPcimc) & kPcimcStartMask, 0u) << "START is idle once the interrupt comes";
    // Writes back only the interrupt-source bits read from HSR, which clears the line the way the
    // ISR does. The next line checks that it dropped.
    bus_.WritePort(kHsr, bus_.ReadPort(kHsr) & kHsrIntSrc);
    EXPECT_FALSE(host_.Line());
  }

  void FillDsp(uint32_t address, size_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) bus_.Write32(address + i, 0x5A000000u + i);
  }

  sim::Board board_;
  simtest::TestHost host_;
  simtest::BoardBus bus_;
  sim::Inspector inspect_;
};

// 100000 bytes split into 63488 and 36512. The second segment carries on at the same offset on
// both sides, so the host buffer ends up contiguous.
TEST_F(MasterEngine, MovesTheTwoSegmentsOfA100000ByteReadFromTheDsp) {
  const uint32_t a = 0x80001000;
  FillDsp(a, 100000);
  Program(a, true, kHostBase, 63488, 1);
  Finish(1);
  Program(a + 63488, true, kHostBase + 63488, 36512, 1);
  Finish(2);
  for (uint32_t i = 0; i < 100000; i += 4) {
    uint32_t word;
    std::memcpy(&word, host_.Memory() + i, 4);
    ASSERT_EQ(word, 0x5A000000u + i) << "byte " << i;
  }
  const auto segments = inspect_.MasterSegments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].dspAddress, a);
  EXPECT_EQ(segments[0].bytes, 63488u);
  EXPECT_EQ(segments[1].dspAddress, a + 63488);
  EXPECT_EQ(segments[1].bytes, 36512u);
  EXPECT_TRUE(segments[0].completed && segments[1].completed);
  EXPECT_NE(bus_.ReadRegister(kPciis) & (1u << 7), 0u) << "MASTEROK";
}

TEST_F(MasterEngine, WritesToTheDspWithEitherReadCode) {
  // START codes 2 and 3 both move data from the host to the DSP.
  for (unsigned start : {2u, 3u}) {
    // The pattern depends on the start code, so the second pass cannot pass on data left over from
    // the first.
    for (uint32_t i = 0; i < 36512; ++i) host_.Memory()[i] = static_cast<unsigned char>(i * 7 + start);
    Program(0x00020000, true, kHostBase, 36512, start);
    // Cumulative count: the pass with start 2 waits for 1 assertion and the pass with start 3
    // waits for 2.
    Finish(start - 1);
    for (uint32_t i = 0; i < 36512; i += 4) {
      uint32_t expected;
      std::memcpy(&expected, host_.Memory() + i, 4);
      ASSERT_EQ(bus_.Read32(0x00020000 + i), expected) << "start " << start << " byte " << i;
    }
  }
}

TEST_F(MasterEngine, FixedAddressReadsTheSameWordEveryTime) {
  bus_.Write32(0x00030000, 0x01020304);
  bus_.Write32(0x00030004, 0xFFFFFFFF);
  // step is false, so the word at 0x00030004 (all ones) would show up in host memory if the DSP
  // address advanced.
  Program(0x00030000, false, kHostBase, 63488, 1);
  Finish(1);
  for (uint32_t i = 0; i < 63488; i += 4) {
    uint32_t word;
    std::memcpy(&word, host_.Memory() + i, 4);
    ASSERT_EQ(word, 0x01020304u) << "byte " << i;
  }
  EXPECT_TRUE(inspect_.MasterSegments().back().fixed);
}

TEST_F(MasterEngine, FixedAddressWriteLeavesTheLastWord) {
  for (uint32_t i = 0; i < 64; ++i) host_.Memory()[i] = static_cast<unsigned char>(i);
  bus_.Write32(0x00040004, 0x77777777);
  Program(0x00040000, false, kHostBase, 64, 3);
  Finish(1);
  // Host bytes 0..63 all land on one word, so the last four bytes (60..63) win, read little-endian
  // as 0x3F3E3D3C.
  EXPECT_EQ(bus_.Read32(0x00040000), 0x3F3E3D3Cu);
  EXPECT_EQ(bus_.Read32(0x00040004), 0x77777777u) << "nothing beyond the fixed word";
}

TEST_F(MasterEngine, HostMemoryThatDoesNotAnswerIsAMasterAbort) {
  bus_.Write32(0x00050000, 0x12345678);
  // 0x90000000 lies outside host memory [0x20000000, 0x20200000). The engine still ends the
  // segment with an interrupt, but it flags a master abort and leaves the DSP word unchanged.
  Program(0x00050000, true, 0x90000000, 256, 2);
  Finish(1);
  EXPECT_EQ(bus_.Read32(0x00050000), 0x12345678u);
  EXPECT_NE(bus_.ReadRegister(kPciis) & kPciisMasterAbort, 0u);
  EXPECT_FALSE(inspect_.MasterSegments().back().completed);
}

TEST_F(MasterEngine, PcimcWithoutStartMovesNothing) {
  // A start code of 0 only stores the length. No segment is recorded and no interrupt comes within
  // 50 ms.
  Program(0x00050000, true, kHostBase, 256, 0);
  EXPECT_FALSE(host_.WaitForAssertions(1, 50ms));
  EXPECT_TRUE(inspect_.MasterSegments().empty());
  // Control: the same segment with a START code does move.
  Program(0x00050000, true, kHostBase, 256, kStartToPci);
  Finish(1);
  EXPECT_EQ(inspect_.MasterSegments().size(), 1u);
}

class SilentMaster : public MasterEngine {
 protected:
  static sim::BoardConfig Config() {
    sim::BoardConfig config;
    // The fault keeps the DSP from raising the host interrupt while the transfer still runs.
    config.faults.dspNoHostInterrupt = true;
    return config;
  }
  SilentMaster() : MasterEngine(Config()) {}
};

TEST_F(SilentMaster, MovesTheSegmentButNeverInterruptsTheHost) {
  FillDsp(0x00010000, 1024);
  Program(0x00010000, true, kHostBase, 1024, 1);
  // MASTEROK is flagged just before the interrupt would be raised.
  ASSERT_TRUE(simtest::Eventually([&] { return (bus_.ReadRegister(kPciis) & kPciisMasterOk) != 0; }));
  EXPECT_FALSE(host_.WaitForAssertions(1, 50ms));
  uint32_t word;
  // The last word of the 1024-byte segment sits at offset 1020, so its arrival shows the whole
  // segment moved.
  std::memcpy(&word, host_.Memory() + 1020, 4);
  EXPECT_EQ(word, 0x5A000000u + 1020);
}

}  // namespace
