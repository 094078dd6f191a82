// Bus-master transfers through the driver; each blocks until it has ended.
#include "boardlib/BoardTable.h"
#include "boardlib/DriverRequests.h"
#include "boardlib/XKESTREL.h"
#include "common/Status.h"

namespace {

int32_t Transfer(uint32_t board, uint32_t code, uint32_t dspAddress, uint32_t byteCount, uint32_t flags,
                 void* buffer, const char* failure) {
  const auto b = xkestrel::BoardTable::Find(board);
  if (!b) return E_FAIL;
  // The driver would move data through a buffer that is not there.
  if (buffer == nullptr && byteCount != 0) return E_INVALIDARG;
  if (!xkestrel::SendDma(b->device, code, {dspAddress, byteCount, flags}, buffer)) {
    xkestrel::ReportFailure(failure);
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace

int32_t XKESTREL_DMARead(uint32_t board, uint32_t dspAddress, uint32_t byteCount, uint32_t flags, void* buffer,
                         uint32_t) {
  return Transfer(board, kestrel::IOCTL_KESTREL_DMA_FROM_DSP, dspAddress, byteCount, flags, buffer,
                  "XKESTREL error: DMARead returns %0x.\n");
}

int32_t XKESTREL_DMAWrite(uint32_t board, uint32_t dspAddress, uint32_t byteCount, uint32_t flags,
                          const void* buffer, uint32_t) {
  // The driver only reads a source buffer.
  return Transfer(board, kestrel::IOCTL_KESTREL_DMA_TO_DSP, dspAddress, byteCount, flags, const_cast<void*>(buffer),
                  "XKESTREL error: DMAWrite returns %0x.\n");
}

int32_t XKESTREL_DMAStatus(uint32_t board, uint32_t, uint32_t) {
  return xkestrel::BoardTable::Find(board) ? S_OK : E_FAIL;
}

int32_t XKESTREL_DMABreak(uint32_t board) { return xkestrel::BoardTable::Find(board) ? S_OK : E_FAIL; }
