// The board library's calls of CBoardDevice: the board itself, the DSP's
// reset and interrupt, bus-master and EDMA transfers, the library's pages.
#include "monitor/core/CBoardDevice.h"

namespace monitor {

using X = XkestrelEntryPoints;

int32_t CBoardDevice::IsPresent() { return CallXkestrel(&X::IsPresent); }
int32_t CBoardDevice::InitDevice() { return CallXkestrel(&X::InitDevice); }

// record[0] is set to 8 before the call and the library fills record[1]; m_configuration is
// replaced only on a non-negative status, so a failed read leaves the previous value.
int32_t CBoardDevice::ReadConfiguration() {
  uint32_t record[2] = {8, 0};
  const int32_t status = CallXkestrel(&X::GetConfig, record);
  if (status >= 0) m_configuration = static_cast<int32_t>(record[1]);
  return status;
}

// Probes a board number without holding it: Done follows Init either way, and the answer is true
// only when Init did not fail and IsPresent returned exactly S_OK; an unbound library answers
// false without calling anything.
bool CBoardDevice::BoardOpens(uint32_t board) {
  if (!XkestrelBound()) return false;
  const bool open = m_xkestrel.Init(board) >= 0 && m_xkestrel.IsPresent(board) == S_OK;
  m_xkestrel.Done(board);
  return open;
}

// Calls the library's Reset with 1; Session leaves the PCI-master page by calling this before
// UnmapWindow.
int32_t CBoardDevice::HoldDsp() { return CallXkestrel(&X::Reset, 1u); }
int32_t CBoardDevice::Interrupt() { return CallXkestrel(&X::Interrupt); }
int32_t CBoardDevice::InstallInterruptHandler(InterruptHandler handler) {
  return CallXkestrel(&X::InstallInterruptHandler, handler);
}

// Reads and writes pass a zero final argument and return the library status unchanged; byteCount
// and flags go through as given.
int32_t CBoardDevice::DmaRead(uint32_t dspAddress, uint32_t byteCount, uint32_t flags, void* buffer) {
  return CallXkestrel(&X::DMARead, dspAddress, byteCount, flags, buffer, 0u);
}
int32_t CBoardDevice::DmaWrite(uint32_t dspAddress, uint32_t byteCount, uint32_t flags, const void* buffer) {
  return CallXkestrel(&X::DMAWrite, dspAddress, byteCount, flags, buffer, 0u);
}
int32_t CBoardDevice::DmaStatus() { return CallXkestrel(&X::DMAStatus, 0u, 0u); }
int32_t CBoardDevice::DmaBreak() { return CallXkestrel(&X::DMABreak); }

int32_t CBoardDevice::EdmaSetConfig(uint32_t channel, const EdmaChannelConfig& config) {
  return CallXkestrel(&X::EDMA_SetConfig, channel, &config);
}
int32_t CBoardDevice::EdmaGetConfig(uint32_t channel, EdmaChannelConfig* config) {
  return CallXkestrel(&X::EDMA_GetConfig, channel, config);
}
int32_t CBoardDevice::EdmaCheck(uint32_t channel, uint32_t* pending, uint32_t* count) {
  return CallXkestrel(&X::EDMA_Check, channel, pending, count);
}
int32_t CBoardDevice::EdmaStart(uint32_t channel, uint32_t byEvent) {
  return CallXkestrel(&X::EDMA_Start, channel, byEvent);
}
int32_t CBoardDevice::EdmaStop(uint32_t channel, uint32_t disableEvent) {
  return CallXkestrel(&X::EDMA_Stop, channel, disableEvent);
}

// Create fills the list through the pointer given, and destroy takes that same pointer address
// back.
int32_t CBoardDevice::CreateBoardPages(PageList** list, void* parent) {
  return CallXkestrel(&X::CreatePages, list, parent);
}
int32_t CBoardDevice::DestroyBoardPages(PageList** list) { return CallXkestrel(&X::DestroyPages, list); }

}  // namespace monitor
