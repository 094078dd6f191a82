/*
 * Maps each BoardBus access onto one of the board's three BARs. Register accesses go to BAR1 at
 * their offset from the register view base. Host port words go to BAR2. Memory accesses first set
 * the page at host port offset 8 and then use the address's offset within the BAR0 window.
 */
#include "common/BoardMap.h"
#include "tests/sim/BoardBus.h"

#include <thread>

namespace simtest {

void BoardBus::WriteRegister(uint32_t dspAddress, uint32_t value) {
  board_.Write(1, dspAddress - boardmap::kRegisterViewBase, bus::Width::Word, value);
}

uint32_t BoardBus::ReadRegister(uint32_t dspAddress) { return board_.Read(1, dspAddress - boardmap::kRegisterViewBase, bus::Width::Word); }

void BoardBus::WritePort(uint32_t offset, uint32_t value) { board_.Write(2, offset, bus::Width::Word, value); }
uint32_t BoardBus::ReadPort(uint32_t offset) { return board_.Read(2, offset, bus::Width::Word); }

uint64_t BoardBus::Select(uint32_t dspAddress) {
  const uint32_t page = dspAddress >> boardmap::kWindowPageShift;
  // The page is read back first and written only when it differs, so repeated accesses within one
  // page cost a port read but no write.
  if (ReadPort(8) != page) WritePort(8, page);
  return dspAddress & (boardmap::kWindowSize - 1);
}

void BoardBus::Write(uint32_t dspAddress, bus::Width width, uint32_t value) {
  board_.Write(0, Select(dspAddress), width, value);
}

uint32_t BoardBus::Read(uint32_t dspAddress, bus::Width width) { return board_.Read(0, Select(dspAddress), width); }

// The timing registers are written before SDCTL, whose value carries INIT.
void BoardBus::SetUpSdram() {
  WriteRegister(0x01800000, 0x000220A0);  // GBLCTL
  WriteRegister(0x01800008, 0x105141D1);  // CECTL0: SDRAM
  WriteRegister(0x01800048, 0x00000005);  // CESEC0
  WriteRegister(0x01800020, 0x00175F3F);  // SDEXT
  WriteRegister(0x0180001C, 0x00200200);  // SDTIM
  WriteRegister(0x01800018, 0x6348F000);  // SDCTL with INIT
}

}  // namespace simtest
