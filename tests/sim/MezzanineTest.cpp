/*
 * Tests the mezzanine module behind FPGA2, as seen over the board bus. It covers the
 * identification code for each chip count and 32-bit chip registers reached through 16-bit data
 * words. It also covers per-chip status, the peak detector and its dependence on the sample clock,
 * reset and sync through the control register, spare module words, and configurations with empty
 * positions, no module or a dropped register bit. Chip access goes through ModuleAccess: a write
 * loads both data halves and then the write address, while a read sets the read address and then
 * reads the low and high halves. Board configurations come from the same "key=value" parser the
 * machine uses.
 */
#include <gtest/gtest.h>

#include "tests/sim/TestNames.h"

#include <string>

#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/ModuleAccess.h"
#include "tests/sim/PinDriver.h"

namespace {

using simtest::ModuleAccess;
using simtest::Reg;
namespace fpga2 = boardmap::fpga2;

// Builds a board configuration from a "chips=" setting. A parse failure is reported as a test
// failure, and the default board from the parsed machine is still returned.
sim::BoardConfig WithChips(const std::string& chips) {
  sim::MachineConfig machine;
  std::string error;
  EXPECT_TRUE(sim::ParseMachineConfig("chips=" + chips, &machine, &error)) << error;
  return machine.board;
}

struct IdCase {
  const char* chips;
  uint32_t identification;
  friend void PrintTo(const IdCase& c, std::ostream* os) { *os << "chips=" << c.chips; }
};

class MezzanineIdentification : public testing::TestWithParam<IdCase> {};

TEST_P(MezzanineIdentification, CarriesTheChipCountCode) {
  sim::Board board(WithChips(GetParam().chips));
  simtest::BoardBus bus(board);
  EXPECT_EQ(bus.Read16(Reg(fpga2::kIdentification)), GetParam().identification);
}

// Expected identification per chips setting; "none" reads 0, and "0" (a module with no chips)
// still reads non-zero.
INSTANTIATE_TEST_SUITE_P(Counts, MezzanineIdentification,
                         testing::Values(IdCase{"4", 0x0305}, IdCase{"3", 0x0205}, IdCase{"2", 0x0005},
                                         IdCase{"1", 0x0105}, IdCase{"0", 0x0002}, IdCase{"none", 0x0000}),
                         [](const auto& info) { return std::string("Chips") + info.param.chips; });

class MezzanineTest : public testing::Test {
 protected:
  explicit MezzanineTest(const sim::BoardConfig& config = sim::BoardConfig{})
      : board_(config), bus_(board_), module_(bus_), inspect_(board_) {}

  sim::Board board_;
  simtest::BoardBus bus_;
  ModuleAccess module_;
  sim::Inspector inspect_;
};

TEST_F(MezzanineTest, ChipRegistersTakeAndGiveWholeWords) {
  // Addresses are spread over the four channel blocks (0x0xxx-0x3xxx) and the global block
  // (0xF8xx).
  const uint32_t addresses[] = {0x0001, 0x101C, 0x2100, 0x317F, 0x0440, 0x34FF, 0xF801, 0xF83F};
  for (unsigned k = 0; k < 4; ++k)
    for (uint32_t a : addresses) module_.WriteChip(k, a, 0x10000000u * (k + 1) + a);
  for (unsigned k = 0; k < 4; ++k)
    for (uint32_t a : addresses) EXPECT_EQ(module_.ReadChip(k, a), 0x10000000u * (k + 1) + a) << k << " " << a;
  EXPECT_EQ(inspect_.ChipRegister(2, 0x2100), 0x30002100u);
  // 0x0200 is not a register, so it reads 0 rather than the last value on the data words.
  EXPECT_EQ(module_.ReadChip(0, 0x0200), 0u) << "no register there";
}

TEST_F(MezzanineTest, WriteAddressIsTheStrobe) {
  bus_.Write16(Reg(fpga2::kChipDataLow), 0x5678);
  bus_.Write16(Reg(fpga2::kChipDataHigh), 0x1234);
  EXPECT_EQ(inspect_.ChipRegister(0, 0x0005), 0u) << "data words alone store nothing";
  // The write-address word is the strobe: the data words only take effect once it is written, and
  // the register-write counter counts this one write.
  bus_.Write16(Reg(fpga2::kChipWriteAddress), 0x0005);
  EXPECT_EQ(inspect_.ChipRegister(0, 0x0005), 0x12345678u);
  EXPECT_EQ(inspect_.RegisterWrites(Reg(fpga2::kChipWriteAddress)), 1u);
}

TEST_F(MezzanineTest, BusTestAccessesAsTheTestPageDoesThem) {
  // The step of 97 samples the 16-bit range without running all 65536 values.
  for (uint32_t j = 0; j < 65536; j += 97) {
    module_.WriteChip(1, 0x0001, j);
    // A write of the complement to another register comes in between, so a correct read-back
    // cannot come from leftover bus data.
    module_.WriteChip(1, 0xF801, ~j);
    EXPECT_EQ(module_.ReadChip(1, 0x0001) & 0xFFFF, j);
  }
  for (uint32_t j = 0; j < 65536; j += 97) {
    bus_.Write16(Reg(fpga2::kTest), j);
    // The identification register ignores writes, so writing the complement both disturbs the bus
    // and checks that it stays at 0x0305.
    bus_.Write16(Reg(fpga2::kIdentification), ~j & 0xFFFF);
    EXPECT_EQ(bus_.Read16(Reg(fpga2::kTest)), j) << "FPGA2 test register";
  }
  EXPECT_EQ(bus_.Read16(Reg(fpga2::kIdentification)), 0x0305u) << "the identification register takes no writes";
}

TEST_F(MezzanineTest, StatusCarriesTheIdentificationAndDetectorReady) {
  // Bits 2-5 of each chip's status carry that chip's position, 0 to 3.
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ((module_.Status(k) >> 2) & 0xF, k);
  // Bit 1, detector ready, is clear until the detector is armed and done.
  EXPECT_EQ(module_.Status(0) & 2, 0u);
  module_.WriteChip(0, 0xF805, 0x00010000 | 98);  // peak detector, 100 samples
  module_.WriteChip(0, 0xF806, 0);                // re-arm
  ASSERT_TRUE(simtest::Eventually([&] { return module_.Status(0) & 2; }));
  const uint32_t result = module_.ReadChip(0, 0xF806);
  // Compared within 100 counts of 0.253 full scale.
  EXPECT_NEAR(static_cast<double>(result), 0.253 * 32767, 100.0) << "peak of channel A's tones and noise";
  module_.WriteChip(0, 0xF806, 0);
  EXPECT_EQ(module_.Status(1) & 2, 0u) << "other chips are not armed";
}

TEST_F(MezzanineTest, DetectorNeedsTheSampleClock) {
  simtest::PinDriver pins(bus_);
  // Port 1 gets bytes with output disabled and then a latch pulse, which leaves the sample clock
  // at 0 Hz.
  bus_.WriteRegister(simtest::PinDriver::kSpcr[1], 0);
  pins.SetPcr(1, 0xFF00);
  for (uint8_t b : {0x55, 0x55, 0x55, 0x55, 0x00}) pins.SendByte(1, b);  // output disabled
  pins.SetPcr(1, 0xFF08);
  pins.SetPcr(1, 0xFF00);
  ASSERT_EQ(inspect_.SampleRateHz(), 0u);
  module_.WriteChip(0, 0xF806, 0);
  // With no sample clock the re-armed detector never reports ready within the 30 ms wait.
  EXPECT_FALSE(simtest::Eventually([&] { return module_.Status(0) & 2; }, std::chrono::milliseconds(30)));
}

TEST_F(MezzanineTest, AgcGainRestsAtTheLowerLimit) {
  // After the write to 0x100F, it reads back the low 16 bits of the value held in 0x1011, here
  // 0x0123.
  module_.WriteChip(2, 0x1011, 0x7FFF0123);
  module_.WriteChip(2, 0x100F, 0);
  EXPECT_EQ(module_.ReadChip(2, 0x100F), 0x0123u);
}

TEST_F(MezzanineTest, ResetBitClearsTheChipsAndOtherBitsStrobeSync) {
  module_.WriteChip(3, 0x0002, 0xDEADBEEF);
  // Control bit 1 is set at power-up, so the chips start out of reset.
  EXPECT_EQ(bus_.Read16(Reg(fpga2::kControl)), 0x0002u) << "released at power-up";
  // Clearing bit 1 holds the chips in reset, so the write that follows is dropped. Setting it
  // again leaves the register at 0.
  bus_.Write16(Reg(fpga2::kControl), 0x0000);
  module_.WriteChip(3, 0x0002, 0x11111111);  // ignored while held
  bus_.Write16(Reg(fpga2::kControl), 0x0002);
  EXPECT_EQ(module_.ReadChip(3, 0x0002), 0u);
  // Writing control with other bits set counts one sync strobe, even though bit 1 stays set
  // through both writes.
  bus_.Write16(Reg(fpga2::kControl), 0xFFFF);
  bus_.Write16(Reg(fpga2::kControl), 0x0002);
  EXPECT_EQ(inspect_.MezzanineSyncStrobes(), 1u);
  // Writes to 0xF80A and 0xF809 are each counted once per chip and address.
  module_.WriteChip(2, 0xF80A, 0);
  module_.WriteChip(2, 0xF809, 0);
  EXPECT_EQ(inspect_.ChipRegisterWrites(2, 0xF80A), 1u);
  EXPECT_EQ(inspect_.ChipRegisterWrites(2, 0xF809), 1u);
}

TEST_F(MezzanineTest, ModuleWordsAreStorage) {
  // The 20 module words are plain storage that reads back what was written.
  for (uint32_t i = 0; i < 20; ++i) bus_.Write16(Reg(fpga2::kModuleWords + i), 0x100 + i);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(bus_.Read16(Reg(fpga2::kModuleWords + i)), 0x100 + i);
}

class TwoChipModule : public MezzanineTest {
 protected:
  TwoChipModule() : MezzanineTest(WithChips("2")) {}
};

// With chips=2, positions 2 and 3 are empty, so their registers and status read all ones and
// writes to them are lost.
TEST_F(TwoChipModule, EmptyPositionsReadAllOnes) {
  module_.WriteChip(3, 0x0001, 0x12345678);
  EXPECT_EQ(module_.ReadChip(3, 0x0001), 0xFFFFFFFFu);
  EXPECT_EQ(module_.Status(3), 0xFFFFu);
  EXPECT_EQ((module_.Status(1) >> 2) & 0xF, 1u);
}

class NoModule : public MezzanineTest {
 protected:
  NoModule() : MezzanineTest(WithChips("none")) {}
};

// With no module, chip registers and status read 0, while FPGA2's own registers still respond.
TEST_F(NoModule, ModuleRegistersReadZeroButFpga2Answers) {
  module_.WriteChip(0, 0x0001, 0x12345678);
  EXPECT_EQ(module_.ReadChip(0, 0x0001), 0u);
  EXPECT_EQ(module_.Status(0), 0u);
  EXPECT_EQ(bus_.Read16(Reg(fpga2::kIdentification)), 0u);
  bus_.Write16(Reg(fpga2::kTest), 0x4321);
  EXPECT_EQ(bus_.Read16(Reg(fpga2::kTest)), 0x4321u);
}

TEST(MezzanineFaults, ADroppedBitIsLostInThatRegisterOfThatChipOnly) {
  sim::MachineConfig machine;
  std::string error;
  // The fault spec drops bit 4 of register 0x0001 on chip 1 only, so 0xFFFF reads back 0xFFEF
  // there and unchanged everywhere else.
  ASSERT_TRUE(sim::ParseMachineConfig("faults=isl_register_drop:1:0x0001:4", &machine, &error)) << error;
  sim::Board board(machine.board);
  simtest::BoardBus bus(board);
  ModuleAccess module(bus);
  for (unsigned k = 0; k < 4; ++k) {
    module.WriteChip(k, 0x0001, 0xFFFF);
    module.WriteChip(k, 0x0002, 0xFFFF);
  }
  for (unsigned k = 0; k < 4; ++k) {
    EXPECT_EQ(module.ReadChip(k, 0x0001), k == 1 ? 0xFFEFu : 0xFFFFu) << k;
    EXPECT_EQ(module.ReadChip(k, 0x0002), 0xFFFFu) << k;
  }
}

}  // namespace
