// The paged memory window and the register view as a program sees them.
#include "boardlib/BoardTable.h"
#include "boardlib/DriverRequests.h"
#include "boardlib/XKESTREL.h"
#include "common/Status.h"

// A null out pointer gives E_FAIL here, where MapWindow gives E_INVALIDARG.
int32_t XKESTREL_GetWindows(uint32_t board, void** windowAddress, void** registerAddress) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b || windowAddress == nullptr || registerAddress == nullptr) return E_FAIL;
  *windowAddress = b->windowAddress;
  *registerAddress = b->registerAddress;
  return S_OK;
}

uint32_t XKESTREL_GetWindowBase(uint32_t board) {
  const auto b = xkestrel::BoardTable::Find(board);
  // No window base is this value: bases are multiples of 4 MB.
  return b ? b->windowBase : static_cast<uint32_t>(E_FAIL);
}

int32_t XKESTREL_MapWindow(uint32_t board, uint32_t dspAddress, void** windowAddress, uint32_t* windowBase) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b) return E_FAIL;
  if (windowAddress == nullptr || windowBase == nullptr) return E_INVALIDARG;
  kestrel::ControlRecord reply;
  // The driver's reply gives the new page's base in argument and its host view address in
  // viewAddress.
  if (!xkestrel::SendControl(b->device, kestrel::MapWindow, dspAddress, kestrel::kControlRecordShort, &reply)) {
    xkestrel::ReportFailure("KESTREL error: MapWindow returns %0x.\n");
    return E_FAIL;
  }
  // The board's cached base and address change only after the driver succeeds, so a failed request
  // leaves the previous window recorded.
  b->windowBase = reply.argument;
  b->windowAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(reply.viewAddress));
  *windowAddress = b->windowAddress;
  *windowBase = b->windowBase;
  return S_OK;
}

int32_t XKESTREL_UnmapWindow(uint32_t board) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b) return E_FAIL;
  kestrel::ControlRecord reply;
  if (!xkestrel::SendControl(b->device, kestrel::UnmapWindow, 0, kestrel::kControlRecordShort, &reply)) {
    xkestrel::ReportFailure("KESTREL error: UnmapWindow returns %0x.\n");
    return E_FAIL;
  }
  // Only the address is cleared: windowBase keeps the old page's base, so GetWindowBase still
  // returns it while GetWindows reports a null window.
  b->windowAddress = nullptr;
  return S_OK;
}
