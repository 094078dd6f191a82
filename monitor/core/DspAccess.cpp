#include "monitor/core/DspAccess.h"

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "platform/io/kestrel_io.h"

namespace monitor {
namespace {

bool WindowShows(const CBoardDevice& device, uint32_t address) {
  return device.m_pWindow != nullptr && device.m_windowBase != CBoardDevice::kNoMapping &&
         address - device.m_windowBase < kWindowBytes;
}

volatile char* WindowAddress(const CBoardDevice& device, uint32_t address, uint32_t alignment) {
  const uint32_t offset = (address - device.m_windowBase) & ~(alignment - 1);
  return static_cast<volatile char*>(device.m_pWindow) + offset;
}

int32_t ReadRegister(const CBoardDevice& device, uint32_t address, uint32_t* value) {
  if (device.m_pRegisters == nullptr) return E_FAIL;
  const uint32_t offset = (address - kRegisterViewFirst) & ~3u;
  return kio_try_read32(static_cast<volatile char*>(device.m_pRegisters) + offset, value);
}

}  // namespace

bool IsExternalBus(uint32_t address) { return address >= kExternalBusFirst && address < kExternalBusEnd; }

DspPath WritePath(uint32_t address) { return IsExternalBus(address) ? DspPath::kWindow16 : DspPath::kWindow32; }

DspPath ReadPath(uint32_t address) {
  if (address >= kRegisterViewFirst && address < kRegisterViewEnd) return DspPath::kRegisterView;
  return WritePath(address);
}

bool ShowInWindow(CBoardDevice& device, uint32_t address) {
  if (WindowShows(device, address)) return true;
  device.UnmapWindow();
  if (device.MapWindow(address & kWindowRequestMask) < 0) return false;
  // Another client holding the window gets its own page back, not ours.
  return WindowShows(device, address);
}

int32_t ReadDsp(CBoardDevice& device, uint32_t address, uint32_t* value) {
  const DspPath path = ReadPath(address);
  if (path == DspPath::kRegisterView) return ReadRegister(device, address, value);
  if (!ShowInWindow(device, address)) return E_FAIL;
  if (path == DspPath::kWindow32) return kio_try_read32(WindowAddress(device, address, 4), value);
  uint16_t half = 0;
  const int32_t status = kio_try_read16(WindowAddress(device, address, 2), &half);
  if (status == 0) *value = half;
  return status;
}

int32_t WriteDsp(CBoardDevice& device, uint32_t address, uint32_t value) {
  if (!ShowInWindow(device, address)) return E_FAIL;
  if (WritePath(address) == DspPath::kWindow32) return kio_try_write32(WindowAddress(device, address, 4), value);
  return kio_try_write16(WindowAddress(device, address, 2), static_cast<uint16_t>(value));
}

}  // namespace monitor
