#pragma once
// The monitor's facade over one board: both libraries bound by name, the board
// opened, the mezzanine library connected through the 16-bit register
// callbacks, the bookkeeping of the one movable memory window, and the loader
// of DSP program images. Every page reaches the board through this object.

#include <cstdint>
#include <string>

#include "monitor/core/LibraryBinding.h"

class CBoardDevice {
 public:
  static constexpr int kBoards = 16;
  static constexpr uint32_t kNoMapping = 0xFFFFFFFF;
  static constexpr uint32_t kMezzanineBase = 0x60000000;
  static constexpr int kChips = 4;

  // Binds both libraries and opens board `board` (0-15).
  explicit CBoardDevice(int32_t board, const LibraryFiles& files = {});
  virtual ~CBoardDevice();
  CBoardDevice(const CBoardDevice&) = delete;
  CBoardDevice& operator=(const CBoardDevice&) = delete;

  bool VornexBound() const { return m_hVornex != nullptr; }
  bool XkestrelBound() const { return m_hXkestrel != nullptr; }

  // Claims the board's slot of the process-wide table and initialises the
  // mezzanine library with the slot's callbacks; 0x80004005 when the slot is
  // taken (nothing else happens then).
  int32_t ConnectMezzanine();
  // VORNEX_Done, then frees the slot if it is this object's.
  void DisconnectMezzanine();

  // Mezzanine register `index` (DSP address 0x60100000 + 2 x index); only
  // while the window shows 0x60000000, else 0x80004005 and nothing is touched.
  int32_t Read16(int32_t index, uint16_t* value);
  int32_t Write16(int32_t index, int32_t value);

  // Chip register access through the mezzanine library, only while the window
  // shows 0x60000000.
  int32_t DeviceRead(int32_t chip, uint32_t address, uint32_t* value);
  int32_t DeviceWrite(int32_t chip, uint32_t address, uint32_t value);

  // The memory window: shows [base, base + 4 MB) at m_pWindow after a
  // successful map; after an unmap or a failed map nothing is shown.
  int32_t MapWindow(uint32_t dspAddress);
  int32_t UnmapWindow();

  // DSP program images: a "PROGRAM" resource of the executable or an ASCII-hex
  // file, written to DSP address 0; start sends the host interrupt after it.
  int32_t LoadProgramResource(uint32_t resourceId, int32_t start);
  int32_t LoadProgramFile(const char* path, int32_t start);
  // Writes byteCount / 4 + 1 words (never more than the image holds) of an
  // image of kProgramImageWords words.
  int32_t WriteProgram(const uint32_t* image, uint32_t byteCount, int32_t start);
  // Why the last program load was refused, in the user's language (empty after
  // a load that went through).
  const std::string& LastProgramError() const { return m_programError; }

  int32_t Shutdown();

  // State, as the pages read it.
  volatile void* m_pWindow = nullptr;       // host address of the memory window
  uint32_t m_windowBase = kNoMapping;       // DSP address the window shows
  volatile void* m_pRegisters = nullptr;    // host address of DSP 0x01800000-0x01FFFFFF
  int32_t m_configuration = 0;              // 1 or 2, from XKESTREL_GetConfig
  int32_t m_chipPresence[kChips] = {-1, -1, -1, -1};
  int32_t m_board;

  os::ModuleHandle m_hVornex = nullptr;
  VornexEntryPoints m_vornex;
  os::ModuleHandle m_hXkestrel = nullptr;
  XkestrelEntryPoints m_xkestrel;

 private:
  void Construct();
  void ReadChipPresence();
  int32_t LoadProgramWords(const uint32_t* image, int32_t start);

  std::string m_programError;
};

// The object in slot `board` of the process-wide table, or nullptr.
CBoardDevice* BoardInSlot(int32_t board);
