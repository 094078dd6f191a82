// Reset, start and set-up of the DSP and the board around it.
#include <cstdio>

#include "boardlib/BoardPeripherals.h"
#include "boardlib/BoardTable.h"
#include "boardlib/DspRegisters.h"
#include "boardlib/FpgaConfiguration.h"
#include "boardlib/RegisterAccess.h"
#include "boardlib/XKESTREL.h"
#include "common/Status.h"

// Writes the warm-reset bit to HDCR and then repeats the whole peripheral set-up; unlike
// InitDevice, it does not configure the FPGA.
int32_t XKESTREL_Reset(uint32_t board, uint32_t) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b || !xkestrel::HasRegisterView(*b)) return E_FAIL;
  xkestrel::WriteRegister(*b, xkestrel::kHdcr, xkestrel::kHdcrWarmReset);
  return xkestrel::SetupBoardPeripherals(*b);
}

// Raises the DSP interrupt through HDCR and needs the same register view as Reset.
int32_t XKESTREL_Interrupt(uint32_t board) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b || !xkestrel::HasRegisterView(*b)) return E_FAIL;
  xkestrel::WriteRegister(*b, xkestrel::kHdcr, xkestrel::kHdcrDspInt);
  return S_OK;
}

// Board numbers of 16 and above give E_INVALIDARG, not E_FAIL. The FPGA is configured only after
// set-up returned S_OK; otherwise set-up's status is returned.
int32_t XKESTREL_InitDevice(uint32_t board) {
  if (board >= xkestrel::kBoardCount) return E_INVALIDARG;
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b) return E_FAIL;
  const int32_t status = xkestrel::SetupBoardPeripherals(*b);
  return status == S_OK ? xkestrel::ConfigureFpga(*b) : status;
}

// Returns S_OK when the board is in the table and the file at path opens for binary reading.
int32_t XKESTREL_ProgramLoad(uint32_t board, const char* path, uint32_t) {
  if (!xkestrel::BoardTable::Find(board) || path == nullptr) return E_FAIL;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return E_FAIL;
  std::fclose(file);
  return S_OK;
}
