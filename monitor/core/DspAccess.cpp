// One word of any DSP address, by the rules of DspAccess.h. Every access
// checks that the window really shows the address before it touches it, and
// goes through the checked accessors: a mapping that failed or a view that is
// gone returns a failure and leaves *value as it was.
#include "monitor/core/DspAccess.h"

#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

bool IsExternalBus(uint32_t address) {
  return address >= boardmap::kExternalBusBase && address < boardmap::kExternalBusEnd;
}

DspPath WritePath(uint32_t address) { return IsExternalBus(address) ? DspPath::kWindow16 : DspPath::kWindow32; }

DspPath ReadPath(uint32_t address) {
  if (address >= boardmap::kRegisterViewBase && address < boardmap::kRegisterViewEnd) return DspPath::kRegisterView;
  return WritePath(address);
}

int32_t CBoardDevice::ReadRegisterView(uint32_t address, uint32_t* value) const {
  if (m_pRegisters == nullptr) return E_FAIL;
  const uint32_t offset = (address - boardmap::kRegisterViewBase) & ~3u;
  return kio_try_read32(static_cast<volatile char*>(m_pRegisters) + offset, value);
}

bool CBoardDevice::ShowInWindow(uint32_t address) {
  if (HostAddress(address, 1) != nullptr) return true;
  UnmapWindow();
  if (MapWindow(address & boardmap::kWindowRequestMask) < 0) return false;
  // Another client holding the window gets its own page back, not ours.
  return HostAddress(address, 1) != nullptr;
}

int32_t CBoardDevice::ReadDsp(uint32_t address, uint32_t* value) {
  const DspPath path = ReadPath(address);
  if (path == DspPath::kRegisterView) return ReadRegisterView(address, value);
  if (!ShowInWindow(address)) return E_FAIL;
  if (path == DspPath::kWindow32) return WindowRead32(address & ~3u, value);
  uint16_t half = 0;
  const int32_t status = WindowRead16(address & ~1u, &half);
  if (status == 0) *value = half;
  return status;
}

int32_t CBoardDevice::WriteDsp(uint32_t address, uint32_t value) {
  if (!ShowInWindow(address)) return E_FAIL;
  if (WritePath(address) == DspPath::kWindow32) return WindowWrite32(address & ~3u, value);
  return WindowWrite16(address & ~1u, static_cast<uint16_t>(value));
}

}  // namespace monitor
