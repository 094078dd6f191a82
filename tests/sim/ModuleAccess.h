#pragma once
// The module's chip access protocol, as the mezzanine library runs it, and a
// channel set up the way the built-in module configuration sets it up.

#include <cstdint>
#include <string>

#include "common/BoardMap.h"
#include "tests/sim/BoardBus.h"

namespace simtest {

namespace fpga2 = boardmap::fpga2;

constexpr uint32_t Reg(uint32_t index) { return fpga2::Address(index); }
// Register reg (0xC0-0xC3) of chip k.
constexpr uint32_t Chip(unsigned k, uint32_t reg) { return fpga2::Address(fpga2::ChipRegister(k, reg)); }

class ModuleAccess {
 public:
  explicit ModuleAccess(BoardBus& bus) : bus_(bus) {}
  void WriteChip(unsigned k, uint32_t address, uint32_t value) {
    bus_.Write16(Chip(k, fpga2::kChipDataLow), value & 0xFFFF);
    bus_.Write16(Chip(k, fpga2::kChipDataHigh), value >> 16);
    bus_.Write16(Chip(k, fpga2::kChipWriteAddress), address & 0xFFFF);
  }
  uint32_t ReadChip(unsigned k, uint32_t address) {
    bus_.Write16(Chip(k, fpga2::kChipReadAddress), address & 0xFFFF);
    const uint32_t low = bus_.Read16(Chip(k, fpga2::kChipDataLow));
    return bus_.Read16(Chip(k, fpga2::kChipDataHigh)) << 16 | low;
  }
  uint32_t Status(unsigned k) { return bus_.Read16(Chip(k, fpga2::kChipStatus)); }

 private:
  BoardBus& bus_;
};

// One channel's settings in the terms the chip's registers take them.
struct ChannelSetup {
  unsigned input = 0;             // AIN-DIN
  uint32_t cicDecimation = 80;    // register 0x02 + 1
  unsigned cicOrder = 5;          // 0 (bypass) - 5
  double centreHz = -20.0e6;      // register 0x05 as the input page computes it
  double clockHz = 80.0e6;
  unsigned stages[3] = {5, 4, 0}; // decimations of HBF 1, HBF 2, HBF 3; 0 = stage off
};

// Control registers and the filter program (start, the half-band stages, end)
// of a channel, then the channel enabled in 0xF801.
void SetUpChannel(ModuleAccess& module, unsigned chip, unsigned channel, const ChannelSetup& setup);
// Register 0x05 for a centre frequency, as the input page computes it.
uint32_t CentreWord(double centreHz, double clockHz);
// A module record file (the built-in configuration 211) written into the
// chips as the library's module load writes it; false when the file cannot be read.
bool LoadModuleRecord(ModuleAccess& module, const char* path, unsigned chips);

}  // namespace simtest
