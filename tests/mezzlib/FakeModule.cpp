/*
 * Stands in for the module behind the library's two callbacks: a 256-word register file plus a
 * window at 0xC0..0xDF, with eight addresses per chip for writing and reading 32-bit chip
 * registers. Read and Write are static so they pass as plain function pointers; each reaches the
 * one instance through Get and logs the call before acting.
 */
#include "tests/mezzlib/FakeModule.h"

FakeModule& FakeModule::Get() {
  static FakeModule module;
  return module;
}

void FakeModule::Reset(uint16_t identification) {
  *this = FakeModule{};
  registers[0xFC] = identification;
}

int32_t FakeModule::Read(int32_t address, uint16_t* value) {
  FakeModule& m = Get();
  m.accesses.push_back({ModuleAccess::kRead, address, 0});
  // A failing read is still logged but leaves *value untouched.
  if (m.readFailure) return m.readFailure;
  const int offset = address - 0xC0;
  if (offset >= 0 && offset < 32 && offset % 8 == 3) {
    *value = m.chipStatus[offset / 8];
  } else if (address >= 0 && address < 256) {
    *value = m.registers[address];
  }
  m.accesses.back().value = *value;
  return VORNEX_S_OK;
}

int32_t FakeModule::Write(int32_t address, int32_t value) {
  FakeModule& m = Get();
  const auto v = static_cast<uint16_t>(value);
  m.accesses.push_back({ModuleAccess::kWrite, address, v});
  const int offset = address - 0xC0;
  if (offset < 0 || offset >= 32 || offset % 8 > 3) {
    if (address >= 0 && address < 256) m.registers[address] = v;
    return VORNEX_S_OK;
  }
  const int chip = offset / 8;
  switch (offset % 8) {
    case 0: m.dataLow_[chip] = v; m.registers[address] = v; break;
    case 1: m.dataHigh_[chip] = v; m.registers[address] = v; break;
    case 2: {
      const uint32_t word = (static_cast<uint32_t>(m.dataHigh_[chip]) << 16) | m.dataLow_[chip];
      m.chips[chip][v] = word;
      m.chipWrites.push_back({chip, v, word});
      break;
    }
    // Slot 3 looks the chip register up without inserting it, using 0 when absent, and puts its
    // halves in slots 0 and 1: writing 0x100A to 0xCB fills 0xC8 and 0xC9 for chip 1.
    case 3: {
      const uint32_t word = m.chips[chip].count(v) ? m.chips[chip][v] : 0;
      m.registers[0xC0 + 8 * chip] = static_cast<uint16_t>(word);
      m.registers[0xC1 + 8 * chip] = static_cast<uint16_t>(word >> 16);
      break;
    }
  }
  return VORNEX_S_OK;
}
