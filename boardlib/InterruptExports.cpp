// The program's DSP-to-host interrupt handler.
#include "boardlib/BoardTable.h"
#include "boardlib/XKESTREL.h"
#include "common/Status.h"

int32_t XKESTREL_InstallInterruptHandler(uint32_t board, InterruptHandler handler) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b) return E_FAIL;
  // The board keeps the handler, and its interrupt thread calls it through CallHandler when the
  // interrupt event fires.
  b->SetHandler(handler);
  return S_OK;
}
