/*
 * Builds a board object on two bound libraries, the board library and the mezzanine library, and
 * ties the mezzanine library's register callbacks to this object through the board-slot table.
 * Construction opens the board, takes its window pointers, connects the mezzanine and, when the
 * board is present, records which chip positions answer in m_chipPresence. Register and chip
 * accesses need the window mapped at the CE0 base; callers map and unmap around them.
 */
#include "monitor/core/CBoardDevice.h"

#include "common/Status.h"
#include "monitor/core/BoardSlots.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

namespace {

namespace fpga2 = boardmap::fpga2;

// Mezzanine registers reachable while the window shows CE0: those inside it.
constexpr int32_t kRegisterCount = (boardmap::kWindowSize - fpga2::WindowOffset(0)) / 2;
// A chip position where nothing answers reads all ones.
constexpr uint16_t kNothingAnswers = 0xFFFF;

}  // namespace

CBoardDevice::CBoardDevice(int32_t board, const LibraryFiles& files) : m_board(board) {
  BindVornex(files.vornex, &m_hVornex, &m_vornex);
  BindXkestrel(files.xkestrel, &m_hXkestrel, &m_xkestrel);
  Construct();
}

CBoardDevice::~CBoardDevice() {
  if (VornexBound()) DisconnectMezzanine();
  CallXkestrel(&XkestrelEntryPoints::Done);
}

void CBoardDevice::Construct() {
  if (!XkestrelBound()) return;
  if (CallXkestrel(&XkestrelEntryPoints::Init) >= 0) {
    void* window = nullptr;
    void* registers = nullptr;
    if (CallXkestrel(&XkestrelEntryPoints::GetWindows, &window, &registers) >= 0) {
      m_pWindow = window;
      m_pRegisters = registers;
    }
    // The base starts unmapped even though a window pointer is held, so HostAddress refuses every
    // access until MapWindow sets a base.
    m_windowBase = kNoMapping;
  }
  if (!VornexBound()) return;
  MapWindow(boardmap::kEmifbCe0Base);
  ConnectMezzanine();
  UnmapWindow();
  // Every position starts absent at -1, so a board that is not present or a failed GetDevices
  // leaves all chips absent; the test command refuses a test whose chip reads -1.
  for (int32_t& presence : m_chipPresence) presence = -1;
  if (IsPresent() != S_OK) return;
  if (MapWindow(boardmap::kEmifbCe0Base) >= 0) ReadChipPresence();
  UnmapWindow();
}

void CBoardDevice::ReadChipPresence() {
  int32_t chips = 0;
  if (GetDevices(&chips) != S_OK) return;
  for (int k = 0; k < kChips && k < chips; ++k) {
    uint16_t status = 0;
    if (Read16(static_cast<int32_t>(fpga2::ChipRegister(static_cast<unsigned>(k), fpga2::kChipStatus)), &status) != S_OK) continue;
    // An empty position must not pass for a chip.
    m_chipPresence[k] = status == kNothingAnswers ? -1 : (status >> fpga2::kStatusChipIdShift) & fpga2::kStatusChipIdMask;
  }
}

int32_t CBoardDevice::ConnectMezzanine() {
  // A second object for the same board fails here with E_FAIL before the library's Init runs,
  // since a slot holds one device.
  if (!board_slots::Claim(m_board, this)) return E_FAIL;
  const int32_t status = CallVornex(&VornexEntryPoints::Init, board_slots::ReadCallback(m_board),
                                    board_slots::WriteCallback(m_board));
  MapWindow(boardmap::kEmifbCe0Base);
  CallVornex(&VornexEntryPoints::Reset, 1);
  CallVornex(&VornexEntryPoints::Reset, 0);
  UnmapWindow();
  return status;
}

void CBoardDevice::DisconnectMezzanine() {
  // Another object's connection on this board is left alone.
  const CBoardDevice* holder = board_slots::At(m_board);
  if (holder != nullptr && holder != this) return;
  CallVornex(&VornexEntryPoints::Done);
  board_slots::Release(m_board, this);
}

int32_t CBoardDevice::Read16(int32_t index, uint16_t* value) {
  // index counts 16-bit registers from the first fpga2 register; kRegisterCount keeps it inside
  // the window, and the window must sit exactly at CE0.
  if (m_windowBase != boardmap::kEmifbCe0Base || value == nullptr || index < 0 || index >= kRegisterCount) return E_FAIL;
  volatile char* reg = HostAddress(fpga2::Address(static_cast<uint32_t>(index)), 2);
  if (reg == nullptr) return E_FAIL;
  *value = kio_read16(reg);
  return S_OK;
}

int32_t CBoardDevice::Write16(int32_t index, int32_t value) {
  if (m_windowBase != boardmap::kEmifbCe0Base || index < 0 || index >= kRegisterCount) return E_FAIL;
  volatile char* reg = HostAddress(fpga2::Address(static_cast<uint32_t>(index)), 2);
  if (reg == nullptr) return E_FAIL;
  kio_write16(reg, static_cast<uint16_t>(value));
  return S_OK;
}

int32_t CBoardDevice::DeviceRead(int32_t chip, uint32_t address, uint32_t* value) {
  if (m_windowBase != boardmap::kEmifbCe0Base) return E_FAIL;
  const int32_t status = CallVornex(&VornexEntryPoints::Device_Read, chip, address, value);
  // Any non-negative library status is reported as S_OK; negative ones pass through unchanged.
  return status < 0 ? status : S_OK;
}

int32_t CBoardDevice::DeviceWrite(int32_t chip, uint32_t address, uint32_t value) {
  if (m_windowBase != boardmap::kEmifbCe0Base) return E_FAIL;
  const int32_t status = CallVornex(&VornexEntryPoints::Device_Write, chip, address, value);
  return status < 0 ? status : S_OK;
}

int32_t CBoardDevice::Shutdown() {
  // Order: window released, then mezzanine disconnected, then the board library's Done; S_OK is
  // returned whatever these calls return.
  if (XkestrelBound()) UnmapWindow();
  if (VornexBound()) DisconnectMezzanine();
  CallXkestrel(&XkestrelEntryPoints::Done);
  return S_OK;
}

CBoardDevice* BoardInSlot(int32_t board) { return board_slots::At(board); }

}  // namespace monitor
