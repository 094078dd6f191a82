/*
 * Tests the board's PCI function: its configuration-space identity, revision, interrupt pin, BAR
 * sizing and interrupt-line register. It also tests what the board does through its BARs: the BAR0
 * page window onto DSP memory, out-of-range and unmapped accesses, byte lanes, block transfers,
 * the host interrupt line with HSR and RSTSRC, HDCR at both its addresses, warm reset, SDRAM that
 * works only after EMIF set-up, and injected bad memory words. The BoardTest fixture connects a
 * test host at 0x10000000 for the life of each test. BoardBus reaches DSP addresses through that
 * same window and register view.
 */
#include <gtest/gtest.h>

#include "common/BoardMap.h"
#include "tests/sim/TestNames.h"

#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/TestHost.h"

namespace {

using bus::Width;

TEST(PciFunction, IdentityAndRevisionFollowTheConfiguration) {
  // The low byte of the class/revision word follows the configuration number.
  for (uint32_t configuration : {1u, 2u}) {
    sim::BoardConfig config;
    config.configuration = configuration;
    sim::Board board(config);
    EXPECT_EQ(board.ConfigRead(bus::config::kVendorDevice), 0x00106E2Cu);
    EXPECT_EQ(board.ConfigRead(bus::config::kClassRevision), 0x11800000u | configuration);
    // The interrupt pin byte is 1, which in PCI means INTA.
    EXPECT_EQ((board.ConfigRead(bus::config::kInterrupt) >> 8) & 0xFF, 1u) << "INTA";
  }
}

TEST(PciFunction, AnotherIdentityWhenConfigured) {
  sim::BoardConfig config;
  // Only the device half of the identity word changes; the vendor half stays the same.
  config.device = 0x0011;
  sim::Board board(config);
  EXPECT_EQ(board.ConfigRead(bus::config::kVendorDevice), 0x00116E2Cu);
}

struct BarCase {
  unsigned bar;
  uint32_t sizeMask;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << "BAR" << c.bar; }
};

class BarSizing : public testing::TestWithParam<BarCase> {};

TEST_P(BarSizing, AllOnesReadsBackTheSizeMaskWithTheKindBit) {
  sim::Board board{sim::BoardConfig{}};
  const uint32_t offset = bus::config::kBar0 + 4 * GetParam().bar;
  // After all ones are written, the BAR reads back its size mask. Bit 0, the PCI I/O-space bit, is
  // set only for BAR2.
  board.ConfigWrite(offset, 0xFFFFFFFF);
  EXPECT_EQ(board.ConfigRead(offset), GetParam().sizeMask);
  board.ConfigWrite(offset, 0xFEC00000);
  // An address reads back masked to the BAR's size, with the kind bit kept. BAR2 gives 0xFEC00001,
  // BAR1 gives 0xFE800000, and BARs 3-5 read 0.
  EXPECT_EQ(board.ConfigRead(offset), (0xFEC00000 & GetParam().sizeMask) | (GetParam().sizeMask & 1));
}

INSTANTIATE_TEST_SUITE_P(Bars, BarSizing,
                         testing::Values(BarCase{0, 0xFFC00000}, BarCase{1, 0xFF800000}, BarCase{2, 0xFFFFFFF1},
                                         BarCase{3, 0}, BarCase{4, 0}, BarCase{5, 0}),
                         [](const auto& info) { return "Bar" + std::to_string(info.param.bar); });

TEST(PciFunction, InterruptLineRegisterIsWritableAndThePinIsNot) {
  sim::Board board{sim::BoardConfig{}};
  board.ConfigWrite(bus::config::kInterrupt, 0xFFFF0B0B);
  // The line byte takes 0x0B, while the pin byte stays 0x01 despite the 0xFF written to it.
  EXPECT_EQ(board.ConfigRead(bus::config::kInterrupt) & 0xFFFF, 0x010Bu);
}

class BoardTest : public testing::Test {
 protected:
  BoardTest() : board_(sim::BoardConfig{}), host_(0x10000000, 0x100000), bus_(board_), inspect_(board_) {
    board_.Connect(&host_);
  }
  ~BoardTest() override { board_.Connect(nullptr); }

  sim::Board board_;
  simtest::TestHost host_;
  simtest::BoardBus bus_;
  sim::Inspector inspect_;
};

TEST_F(BoardTest, PageRegisterSelectsWhatBar0Shows) {
  bus_.SetUpSdram();
  // Port 8 selects which 4 MB page of DSP space BAR0 shows. Offset 0x10004 reaches page << 22 plus
  // 0x10004, so the three writes land at 0x00010004, 0x80010004 and 0x80410004.
  bus_.WritePort(8, 0);
  board_.Write(0, 0x10004, Width::Word, 0x11111111);
  bus_.WritePort(8, boardmap::kSdramBase >> boardmap::kWindowPageShift);
  board_.Write(0, 0x10004, Width::Word, 0x22222222);
  bus_.WritePort(8, (boardmap::kSdramBase >> boardmap::kWindowPageShift) + 1);
  board_.Write(0, 0x10004, Width::Word, 0x33333333);

  EXPECT_EQ(bus_.Read32(0x00010004), 0x11111111u);
  EXPECT_EQ(bus_.Read32(0x80010004), 0x22222222u);
  EXPECT_EQ(bus_.Read32(0x80410004), 0x33333333u);
  // The last page written was 0x80410004 >> 22, which is 0x201.
  EXPECT_EQ(bus_.ReadPort(8), (0x80410004u >> 22));
}

TEST_F(BoardTest, PageRegisterKeepsTenBits) {
  bus_.WritePort(8, 0xFFFFFFFF);
  // Only the low 10 bits of the page register are kept.
  EXPECT_EQ(bus_.ReadPort(8), 0x3FFu);
}

TEST_F(BoardTest, OffsetsBeyondEachBarAreNothing) {
  // Reads past a BAR's size return all ones at the access width. BAR3 reads that way at offset 0,
  // and a write to BAR4 is dropped.
  EXPECT_EQ(board_.Read(0, boardmap::kWindowSize, Width::Word), 0xFFFFFFFFu);
  EXPECT_EQ(board_.Read(1, boardmap::kRegisterViewSize, Width::Half), 0xFFFFu);
  EXPECT_EQ(board_.Read(2, 16, Width::Byte), 0xFFu);
  EXPECT_EQ(board_.Read(3, 0, Width::Word), 0xFFFFFFFFu);
  board_.Write(4, 0, Width::Word, 1);  // dropped, no crash
}

TEST_F(BoardTest, UnmappedDspAddressesReadAllOnesAndDropWrites) {
  // 0x00200000 is past the internal memory, so the write is lost.
  bus_.Write32(0x00200000, 0x12345678);
  EXPECT_EQ(bus_.Read32(0x00200000), 0xFFFFFFFFu);
  EXPECT_EQ(bus_.ReadRegister(0x01840000), 0xFFFFFFFFu) << "no peripheral there";
  EXPECT_EQ(bus_.Read16(0x68000000), 0xFFFFu);
}

TEST_F(BoardTest, MemoryTakesEveryWidthLittleEndian) {
  bus_.Write32(0x100, 0x44332211);
  // Word 0x44332211 is stored little-endian, so byte 0x100 is 0x11 and the half at 0x102 is
  // 0x4433.
  EXPECT_EQ(bus_.Read(0x100, Width::Byte), 0x11u);
  EXPECT_EQ(bus_.Read(0x103, Width::Byte), 0x44u);
  EXPECT_EQ(bus_.Read(0x102, Width::Half), 0x4433u);
  bus_.Write(0x101, Width::Byte, 0xAA);
  bus_.Write(0x102, Width::Half, 0xBBCC);
  // The byte write changes only lane 1 and the half write only lanes 2-3, giving 0xBBCCAA11.
  EXPECT_EQ(bus_.Read32(0x100), 0xBBCCAA11u);
}

TEST_F(BoardTest, NarrowRegisterAccessesTouchOnlyTheirLanes) {
  bus_.WriteRegister(0x01B00000, 0x000001FE);  // GPEN
  // A byte write to lane 1 of GPEN clears bits 8-15 and leaves lane 0, so 0x1FE becomes 0xFE.
  board_.Write(1, 0x01B00000 - 0x01800000 + 1, Width::Byte, 0x00);
  EXPECT_EQ(bus_.ReadRegister(0x01B00000), 0x000000FEu);
  EXPECT_EQ(board_.Read(1, 0x01B00000 - 0x01800000, Width::Half), 0x00FEu);
}

TEST_F(BoardTest, BlockAccessesMoveMemory) {
  std::vector<uint32_t> words(1000);
  for (size_t i = 0; i < words.size(); ++i) words[i] = 0xA0000000u + static_cast<uint32_t>(i);
  // Page 0, so BAR0 offset 0x2000 is DSP address 0x2000.
  bus_.WritePort(8, 0);
  board_.WriteBlock(0, 0x2000, words.data(), words.size() * 4);
  std::vector<uint32_t> back(words.size());
  board_.ReadBlock(0, 0x2000, back.data(), back.size() * 4);
  EXPECT_EQ(back, words);
  EXPECT_EQ(bus_.Read32(0x2000 + 4 * 999), 0xA00003E7u);
}

TEST_F(BoardTest, InterruptLineFollowsHsrBitZero) {
  EXPECT_FALSE(host_.Line());
  // The line follows HSR bit 0. Writing 1 to that bit clears it, and each change of the line is
  // logged once.
  board_.GetHostPort().RaiseHostInterrupt();  // as the DSP does
  EXPECT_TRUE(host_.Line());
  EXPECT_EQ(bus_.ReadPort(0) & 1, 1u);
  bus_.WritePort(0, 0);  // writing 0 clears nothing
  EXPECT_TRUE(host_.Line());
  bus_.WritePort(0, 1);
  EXPECT_FALSE(host_.Line());
  EXPECT_EQ(bus_.ReadPort(0) & 1, 0u);
  EXPECT_EQ(host_.LineChanges(), (std::vector<bool>{true, false}));
}

TEST_F(BoardTest, DspRaisesTheHostInterruptThroughRstsrc) {
  // Writing RSTSRC bit 3 raises the host interrupt, and the bit reads back as 0.
  bus_.WriteRegister(0x01C00000, 1u << 3);
  EXPECT_TRUE(host_.Line());
  EXPECT_EQ(bus_.ReadRegister(0x01C00000) & (1u << 3), 0u) << "the request bit acts once";
}

TEST_F(BoardTest, HdcrIsAlsoAtItsDspAddress) {
  // HDCR can be written from the register view at 0x01C1FFF4 or through host port 4, and both are
  // logged as port 4 writes. A value of 2 sets the DSP running and 1 is a warm reset that halts
  // it.
  bus_.WriteRegister(0x01C1FFF4, 2);  // DSPINT from the register view
  EXPECT_EQ(inspect_.DspState(), sim::DspCore::State::Running);
  EXPECT_EQ(inspect_.HostPortWrites(4), 1u);
  bus_.WritePort(4, 1);  // warm reset from the port
  EXPECT_EQ(inspect_.DspState(), sim::DspCore::State::Halted);
  EXPECT_EQ(bus_.ReadRegister(0x01C1FFF4) & 3, 0u);
  EXPECT_EQ(inspect_.HostPortLog(4), (std::vector<uint32_t>{2, 1}));
  EXPECT_STREQ(inspect_.RegisterName(0x01C1FFF4), "HDCR");
  EXPECT_STREQ(inspect_.RegisterName(0x018C0024), "PCR");
  EXPECT_EQ(inspect_.RegisterName(0x01840000), nullptr);
}

TEST_F(BoardTest, WarmResetReturnsDspPeripheralsToReset) {
  bus_.SetUpSdram();
  // GPDIR and a McBSP register are set to non-zero values so the warm reset has something to
  // clear.
  bus_.WriteRegister(0x01B00004, 0x104);
  bus_.WriteRegister(0x01A0FFF4, 0x20);
  bus_.WritePort(4, 1);
  EXPECT_EQ(bus_.ReadRegister(0x01B00004), 0u);
  EXPECT_EQ(bus_.ReadRegister(0x01A0FFF4), 0u);
  EXPECT_EQ(bus_.ReadRegister(0x01800018), 0x02A99000u) << "SDCTL back at its reset value";
}

TEST_F(BoardTest, SdramIsMeaninglessUntilEmifaIsSetUp) {
  // Before EMIF set-up, SDRAM writes are lost and allocate nothing.
  bus_.Write32(0x80000100, 0xCAFEF00D);
  EXPECT_NE(bus_.Read32(0x80000100), 0xCAFEF00Du);
  EXPECT_EQ(inspect_.SdramChunksAllocated(), 0u) << "the write went nowhere";
  bus_.SetUpSdram();
  EXPECT_EQ(bus_.Read32(0x80000100), 0u);
  bus_.Write32(0x80000100, 0xCAFEF00D);
  bus_.Write32(0x87FFFFFC, 0x0BADBEEF);
  EXPECT_EQ(bus_.Read32(0x80000100), 0xCAFEF00Du);
  EXPECT_EQ(bus_.Read32(0x87FFFFFC), 0x0BADBEEFu);
  // The writes at the start and the end of SDRAM each allocate one chunk.
  EXPECT_EQ(inspect_.SdramChunksAllocated(), 2u) << "storage appears only where written";
}

TEST(BoardFaults, BadMemoryWordsReadBackWrong) {
  sim::BoardConfig config;
  // Each bad word reads back as the stored value XOR its mask: 0x55555555 ^ 0x100 = 0x55555455,
  // and 0x55555555 ^ 0x80000000 = 0xD5555555.
  config.faults.internalBadWords = {{0x1000, 0x00000100}};
  config.faults.sdramBadWords = {{0x80000040, 0x80000000}};
  sim::Board board(config);
  simtest::BoardBus bus(board);
  bus.SetUpSdram();
  for (uint32_t address : {0x0FFCu, 0x1000u, 0x1004u, 0x8000003Cu, 0x80000040u, 0x80000044u})
    bus.Write32(address, 0x55555555);
  EXPECT_EQ(bus.Read32(0x0FFC), 0x55555555u);
  EXPECT_EQ(bus.Read32(0x1000), 0x55555455u);
  // Byte 1 of the bad word is 0x55 ^ 0x01 = 0x54.
  EXPECT_EQ(bus.Read(0x1001, Width::Byte), 0x54u);
  EXPECT_EQ(bus.Read32(0x1004), 0x55555555u);
  EXPECT_EQ(bus.Read32(0x80000040), 0xD5555555u);
  EXPECT_EQ(bus.Read32(0x80000044), 0x55555555u);
  uint32_t block[3];
  // Page 0 makes BAR0 offset 0x0FFC equal to DSP address 0x0FFC, so block[1] is the bad word at
  // 0x1000.
  bus.WritePort(8, 0);
  board.ReadBlock(0, 0x0FFC, block, sizeof block);
  EXPECT_EQ(block[1], 0x55555455u) << "block reads see the bad word too";
}

}  // namespace
