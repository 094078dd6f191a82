#include "monitor/core/CBoardDevice.h"

#include "common/Status.h"
#include "monitor/core/BoardSlots.h"
#include "platform/io/kestrel_io.h"

namespace {

// Module register index -> byte offset in a window that shows 0x60000000.
constexpr uintptr_t kRegisterWindowOffset = 0x00100000;
constexpr uintptr_t kWindowBytes = 0x00400000;
// A chip position where nothing answers reads all ones.
constexpr uint16_t kNothingAnswers = 0xFFFF;
constexpr int32_t kChipStatusRegister = 0xC3;
constexpr int32_t kChipRegisterStride = 8;

}  // namespace

CBoardDevice::CBoardDevice(int32_t board, const LibraryFiles& files) : m_board(board) {
  BindVornex(files.vornex, &m_hVornex, &m_vornex);
  BindXkestrel(files.xkestrel, &m_hXkestrel, &m_xkestrel);
  Construct();
}

CBoardDevice::~CBoardDevice() {
  if (VornexBound()) DisconnectMezzanine();
  if (XkestrelBound()) m_xkestrel.Done(m_board);
}

void CBoardDevice::Construct() {
  if (!XkestrelBound()) return;
  if (m_xkestrel.Init(m_board) >= 0) {
    void* window = nullptr;
    void* registers = nullptr;
    if (m_xkestrel.GetWindows(m_board, &window, &registers) >= 0) {
      m_pWindow = window;
      m_pRegisters = registers;
    }
    m_windowBase = kNoMapping;
  }
  if (!VornexBound()) return;
  MapWindow(kMezzanineBase);
  ConnectMezzanine();
  UnmapWindow();
  for (int32_t& presence : m_chipPresence) presence = -1;
  if (m_xkestrel.IsPresent(m_board) != S_OK) return;
  if (MapWindow(kMezzanineBase) >= 0) ReadChipPresence();
  UnmapWindow();
}

void CBoardDevice::ReadChipPresence() {
  int32_t chips = 0;
  if (m_vornex.GetDevices(m_board, &chips) != S_OK) return;
  for (int k = 0; k < kChips && k < chips; ++k) {
    uint16_t status = 0;
    if (Read16(kChipStatusRegister + kChipRegisterStride * k, &status) != S_OK) continue;
    // An empty position must not pass for a chip.
    m_chipPresence[k] = status == kNothingAnswers ? -1 : (status >> 2) & 0xF;
  }
}

int32_t CBoardDevice::ConnectMezzanine() {
  if (!board_slots::Claim(m_board, this)) return E_FAIL;
  const int32_t status =
      m_vornex.Init(m_board, board_slots::ReadCallback(m_board), board_slots::WriteCallback(m_board));
  MapWindow(kMezzanineBase);
  m_vornex.Reset(m_board, 1);
  m_vornex.Reset(m_board, 0);
  UnmapWindow();
  return status;
}

void CBoardDevice::DisconnectMezzanine() {
  // Another object's connection on this board is left alone.
  const CBoardDevice* holder = board_slots::At(m_board);
  if (holder != nullptr && holder != this) return;
  m_vornex.Done(m_board);
  board_slots::Release(m_board, this);
}

int32_t CBoardDevice::Read16(int32_t index, uint16_t* value) {
  if (m_windowBase != kMezzanineBase || value == nullptr) return E_FAIL;
  const uintptr_t offset = kRegisterWindowOffset + 2 * static_cast<uintptr_t>(static_cast<uint32_t>(index));
  if (index < 0 || offset + 2 > kWindowBytes) return E_FAIL;
  *value = kio_read16(static_cast<volatile char*>(m_pWindow) + offset);
  return S_OK;
}

int32_t CBoardDevice::Write16(int32_t index, int32_t value) {
  if (m_windowBase != kMezzanineBase) return E_FAIL;
  const uintptr_t offset = kRegisterWindowOffset + 2 * static_cast<uintptr_t>(static_cast<uint32_t>(index));
  if (index < 0 || offset + 2 > kWindowBytes) return E_FAIL;
  kio_write16(static_cast<volatile char*>(m_pWindow) + offset, static_cast<uint16_t>(value));
  return S_OK;
}

int32_t CBoardDevice::DeviceRead(int32_t chip, uint32_t address, uint32_t* value) {
  if (m_windowBase != kMezzanineBase || !VornexBound()) return E_FAIL;
  const int32_t status = m_vornex.Device_Read(m_board, chip, address, value);
  return status < 0 ? status : S_OK;
}

int32_t CBoardDevice::DeviceWrite(int32_t chip, uint32_t address, uint32_t value) {
  if (m_windowBase != kMezzanineBase || !VornexBound()) return E_FAIL;
  const int32_t status = m_vornex.Device_Write(m_board, chip, address, value);
  return status < 0 ? status : S_OK;
}

int32_t CBoardDevice::MapWindow(uint32_t dspAddress) {
  if (!XkestrelBound()) return E_FAIL;
  void* window = nullptr;
  uint32_t base = kNoMapping;
  const int32_t status = m_xkestrel.MapWindow(m_board, dspAddress, &window, &base);
  // A failed map shows nothing: no access may go through a stale address.
  m_pWindow = status >= 0 ? window : nullptr;
  m_windowBase = status >= 0 ? base : kNoMapping;
  return status;
}

int32_t CBoardDevice::UnmapWindow() {
  if (!XkestrelBound()) return E_FAIL;
  // The view is released by the unmap: nothing may read through it afterwards.
  m_windowBase = kNoMapping;
  return m_xkestrel.UnmapWindow(m_board);
}

int32_t CBoardDevice::Shutdown() {
  if (XkestrelBound()) UnmapWindow();
  if (VornexBound()) DisconnectMezzanine();
  if (XkestrelBound()) m_xkestrel.Done(m_board);
  return S_OK;
}

CBoardDevice* BoardInSlot(int32_t board) { return board_slots::At(board); }
