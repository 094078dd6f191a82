#pragma once
// The monitor's facade over one board: both libraries bound by name, the board
// opened, the mezzanine library connected through the 16-bit register
// callbacks, the bookkeeping of the one movable memory window, and the loader
// of DSP program images. Every page, the test engine and the console reach the
// board through this object: the entry-point tables are private, so nothing
// else can call the libraries (the tests reach them as the one friend).
//
// An entry point is null only when its library could not be bound; every
// operation then answers 0x80004005, as a failed call would.

#include <cstdint>
#include <string>

#include "common/BoardMap.h"
#include "common/Status.h"
#include "monitor/core/LibraryBinding.h"

namespace monitor {

class CBoardDevice {
 public:
  static constexpr int kBoards = 16;
  static constexpr uint32_t kNoMapping = 0xFFFFFFFF;
  static constexpr int kChips = 4;
  // E_NOTIMPL: the mezzanine library lacks an export looked up by name.
  static constexpr int32_t kNoSuchExport = static_cast<int32_t>(0x80004001u);

  // Binds both libraries and opens board `board` (0-15).
  explicit CBoardDevice(int32_t board, const LibraryFiles& files = {});
  virtual ~CBoardDevice();
  CBoardDevice(const CBoardDevice&) = delete;
  CBoardDevice& operator=(const CBoardDevice&) = delete;

  bool VornexBound() const { return m_hVornex != nullptr; }
  bool XkestrelBound() const { return m_hXkestrel != nullptr; }
  // The mezzanine library's module, for its string table.
  os::ModuleHandle VornexModule() const { return m_hVornex; }

  // ---- The board (BoardDeviceControl.cpp) ----
  // XKESTREL_IsPresent: 0 open, 1 not found.
  int32_t IsPresent();
  int32_t InitDevice();
  // The board configuration (1 or 2) read into m_configuration; the status.
  int32_t ReadConfiguration();
  // Whether another board index opens (it is opened and closed again).
  bool BoardOpens(uint32_t board);
  // Holds the DSP in reset, ready for loading: no program runs after it.
  int32_t HoldDsp();
  // The host-to-DSP interrupt: starts a loaded program or interrupts one.
  int32_t Interrupt();
  int32_t InstallInterruptHandler(InterruptHandler handler);
  // Bus-master transfers (flag bit 0 steps the DSP address).
  int32_t DmaRead(uint32_t dspAddress, uint32_t byteCount, uint32_t flags, void* buffer);
  int32_t DmaWrite(uint32_t dspAddress, uint32_t byteCount, uint32_t flags, const void* buffer);
  int32_t DmaStatus();
  int32_t DmaBreak();
  // The DSP's EDMA channels.
  int32_t EdmaSetConfig(uint32_t channel, const EdmaChannelConfig& config);
  int32_t EdmaGetConfig(uint32_t channel, EdmaChannelConfig* config);
  int32_t EdmaCheck(uint32_t channel, uint32_t* pending, uint32_t* count);
  int32_t EdmaStart(uint32_t channel, uint32_t byEvent);
  int32_t EdmaStop(uint32_t channel, uint32_t disableEvent);
  // The libraries' property pages, and giving them back.
  int32_t CreateBoardPages(PageList** list, void* parent);
  int32_t DestroyBoardPages(PageList** list);

  // ---- The mezzanine (CBoardDevice.cpp, BoardDeviceMezzanine.cpp) ----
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

  // The mezzanine library's module calls; they reach the chips only while the
  // window shows 0x60000000. VORNEX_IsPresent: 0 a module answers, 1 none.
  int32_t MezzanineIsPresent();
  int32_t GetDevices(int32_t* count);
  int32_t ConfigLoadResource(int32_t resourceId);
  int32_t ConfigLoad(ModuleConfig* config);
  int32_t ConfigSave(ModuleConfig* config);
  int32_t ConfigLoadFile(const char* path);
  int32_t ConfigSaveFile(const char* path);
  // Synchronisation strobes; chip 0xFFFF strobes all chips.
  int32_t DeviceSynchro(int32_t chip, int32_t flags);
  int32_t CreateMezzaninePages(PageList** list, void* parent);
  int32_t DestroyMezzaninePages(PageList** list);
  // Chip and channel files by name: exports outside the binding table,
  // looked up when called; kNoSuchExport when the library has no such name.
  int32_t DeviceConfigLoadFile(int32_t chip, const char* path);
  int32_t DeviceConfigSaveFile(int32_t chip, const char* path);
  int32_t DeviceScriptLoadFile(int32_t chip, const char* path);
  int32_t FilterConfigLoadFile(int32_t chip, int32_t channel, const char* path);
  int32_t FilterConfigSaveFile(int32_t chip, int32_t channel, const char* path);

  // ---- The memory window (BoardDeviceWindow.cpp) ----
  // Shows [base, base + 4 MB) at m_pWindow after a successful map; after an
  // unmap or a failed map nothing is shown.
  int32_t MapWindow(uint32_t dspAddress);
  int32_t UnmapWindow();
  // Unmaps, then maps at dspAddress; true only when the window's base is
  // exactly dspAddress (another client may hold it elsewhere).
  bool MapWindowAt(uint32_t dspAddress);
  // The window is mapped with its base at dspAddress.
  bool WindowBaseIs(uint32_t dspAddress) const;
  // The host address of DSP [dspAddress, dspAddress + bytes) while the window
  // shows all of it, else null.
  volatile char* HostAddress(uint32_t dspAddress, uint32_t bytes) const;
  // Checked 16- and 32-bit accesses and block copies through the window as it
  // is: 0x80004005 unless the window shows the whole access, the platform's
  // fault code when the host faulted; a failed read leaves *value as it was.
  int32_t WindowRead16(uint32_t dspAddress, uint16_t* value) const;
  int32_t WindowRead32(uint32_t dspAddress, uint32_t* value) const;
  int32_t WindowWrite16(uint32_t dspAddress, uint16_t value);
  int32_t WindowWrite32(uint32_t dspAddress, uint32_t value);
  int32_t WindowReadBlock(uint32_t dspAddress, void* out, uint32_t bytes) const;
  int32_t WindowWriteBlock(uint32_t dspAddress, const void* data, uint32_t bytes);

  // ---- Any DSP address (DspAccess.cpp) ----
  // One word from the register view or through the window, which is moved to
  // the address when it shows another page; 16-bit on the external bus.
  int32_t ReadDsp(uint32_t address, uint32_t* value);
  int32_t WriteDsp(uint32_t address, uint32_t value);
  // Moves the window, when needed, so that it shows address; false when it
  // cannot (a failed map, or another client holds the window elsewhere).
  bool ShowInWindow(uint32_t address);

  // ---- DSP programs (ProgramLoader.cpp) ----
  // A "PROGRAM" resource of the executable or an ASCII-hex file, written to
  // DSP address 0; start sends the host interrupt after it.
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

 private:
  // The tests reach the libraries beside the facade, to see what it did.
  friend struct BoardDeviceTestAccess;

  os::ModuleHandle m_hVornex = nullptr;
  VornexEntryPoints m_vornex;
  os::ModuleHandle m_hXkestrel = nullptr;
  XkestrelEntryPoints m_xkestrel;

  // The one rule for a library that did not bind: its entry points are null
  // and a call answers 0x80004005.
  template <typename Fn, typename... Args>
  static int32_t Call(Fn entry, Args... args) {
    return entry != nullptr ? entry(args...) : E_FAIL;
  }
  template <typename Fn, typename... Args>
  int32_t CallXkestrel(Fn XkestrelEntryPoints::*entry, Args... args) const {
    return Call(m_xkestrel.*entry, static_cast<uint32_t>(m_board), args...);
  }
  template <typename Fn, typename... Args>
  int32_t CallVornex(Fn VornexEntryPoints::*entry, Args... args) const {
    return Call(m_vornex.*entry, m_board, args...);
  }
  // An export outside the binding table, looked up by name when called.
  template <typename Fn, typename... Args>
  int32_t CallVornexByName(const char* name, Args... args) const;

  void Construct();
  void ReadChipPresence();
  int32_t LoadProgramWords(const uint32_t* image, int32_t start);
  int32_t ReadRegisterView(uint32_t address, uint32_t* value) const;

  std::string m_programError;
};

// The object in slot `board` of the process-wide table, or nullptr.
CBoardDevice* BoardInSlot(int32_t board);

}  // namespace monitor
