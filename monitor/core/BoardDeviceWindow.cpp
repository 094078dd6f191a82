// The memory window of CBoardDevice: its mapping, and every host address and
// access inside it, so the arithmetic from a DSP address to the host lives
// here once.
#include "monitor/core/CBoardDevice.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

int32_t CBoardDevice::MapWindow(uint32_t dspAddress) {
  if (!XkestrelBound()) return E_FAIL;
  void* window = nullptr;
  uint32_t base = kNoMapping;
  const int32_t status = CallXkestrel(&XkestrelEntryPoints::MapWindow, dspAddress, &window, &base);
  // A failed map shows nothing: no access may go through a stale address.
  m_pWindow = status >= 0 ? window : nullptr;
  m_windowBase = status >= 0 ? base : kNoMapping;
  return status;
}

int32_t CBoardDevice::UnmapWindow() {
  if (!XkestrelBound()) return E_FAIL;
  // The view is released by the unmap: nothing may read through it afterwards.
  m_windowBase = kNoMapping;
  return CallXkestrel(&XkestrelEntryPoints::UnmapWindow);
}

bool CBoardDevice::MapWindowAt(uint32_t dspAddress) {
  UnmapWindow();
  return MapWindow(dspAddress) >= 0 && WindowBaseIs(dspAddress);
}

bool CBoardDevice::WindowBaseIs(uint32_t dspAddress) const {
  return m_pWindow != nullptr && m_windowBase == dspAddress;
}

volatile char* CBoardDevice::HostAddress(uint32_t dspAddress, uint32_t bytes) const {
  if (m_pWindow == nullptr || m_windowBase == kNoMapping || dspAddress < m_windowBase) return nullptr;
  const uint32_t offset = dspAddress - m_windowBase;
  if (offset > boardmap::kWindowSize || boardmap::kWindowSize - offset < bytes) return nullptr;
  return static_cast<volatile char*>(m_pWindow) + offset;
}

int32_t CBoardDevice::WindowRead16(uint32_t dspAddress, uint16_t* value) const {
  volatile char* at = HostAddress(dspAddress, 2);
  return at != nullptr ? kio_try_read16(at, value) : E_FAIL;
}

int32_t CBoardDevice::WindowRead32(uint32_t dspAddress, uint32_t* value) const {
  volatile char* at = HostAddress(dspAddress, 4);
  return at != nullptr ? kio_try_read32(at, value) : E_FAIL;
}

int32_t CBoardDevice::WindowWrite16(uint32_t dspAddress, uint16_t value) {
  volatile char* at = HostAddress(dspAddress, 2);
  return at != nullptr ? kio_try_write16(at, value) : E_FAIL;
}

int32_t CBoardDevice::WindowWrite32(uint32_t dspAddress, uint32_t value) {
  volatile char* at = HostAddress(dspAddress, 4);
  return at != nullptr ? kio_try_write32(at, value) : E_FAIL;
}

int32_t CBoardDevice::WindowReadBlock(uint32_t dspAddress, void* out, uint32_t bytes) const {
  volatile char* at = HostAddress(dspAddress, bytes);
  if (at == nullptr) return E_FAIL;
  kio_read_block(out, at, bytes);
  return S_OK;
}

int32_t CBoardDevice::WindowWriteBlock(uint32_t dspAddress, const void* data, uint32_t bytes) {
  volatile char* at = HostAddress(dspAddress, bytes);
  if (at == nullptr) return E_FAIL;
  kio_write_block(at, data, bytes);
  return S_OK;
}

}  // namespace monitor
