#pragma once
// libXKESTREL.so: the board control library for KESTREL-1 boards.
//
// Programs load the library by file name and bind these exports by name. Every
// export takes the board number 0-15 first and returns a 32-bit status
// (S_OK 0, S_FALSE 1, E_FAIL 0x80004005, E_INVALIDARG 0x80070057; negative
// means failure). A board number above 15, or a board that XKESTREL_Init has
// not been called for, gives E_FAIL (E_INVALIDARG from XKESTREL_InitDevice for
// the number).
//
// Device memory: the window address and the register address handed out by
// XKESTREL_GetWindows and XKESTREL_MapWindow are views of DSP memory that a
// plain load or store cannot reach. Read and write them only with the
// accessors of platform/io/kestrel_io.h (kio_read32, kio_write32, kio_read16,
// kio_write16, ... ), as volatile accesses would be made on the board itself.
// DSP address D is at register address + (D - 0x01800000) for
// 0x01800000 <= D <= 0x01FFFFFF, and at window address + (D - window base)
// while the window is mapped and D lies in [window base, window base + 4 MB).
//
// View addresses are kept in the low 2 GB of the address space so that the
// driver's 32-bit records carry them whole.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define XKESTREL_EXPORT __attribute__((visibility("default")))

// The page list of the user-interface exports (common/PageListEntry.h in C++);
// the library always hands out an empty one.
struct PageList;

// The DSP-to-host interrupt callback; called with (0, 0) on the board's
// interrupt thread. A negative result uninstalls it.
typedef int32_t (*InterruptHandler)(int32_t, int32_t);

// One EDMA channel as XKESTREL_EDMA_SetConfig and XKESTREL_EDMA_GetConfig see
// it (48 bytes, little-endian).
typedef struct EdmaChannelConfig EdmaChannelConfig;
struct EdmaChannelConfig {
  uint32_t eventEnabled;   // GetConfig: EER bit; SetConfig ignores it
  uint32_t eventPolarity;  // EPR bit
  uint32_t eventPending;   // GetConfig: ER bit; SetConfig ignores it
  uint32_t chained;        // CCER bit
  uint32_t opt;            // parameter word 0
  uint32_t src;            // parameter word 1
  uint16_t elementCount;   // parameter word 2, bits 15-0 (ELECNT)
  uint16_t frameCount;     // parameter word 2, bits 31-16 (FRMCNT)
  uint32_t dst;            // parameter word 3
  uint16_t elementIndex;   // parameter word 4, bits 15-0 (ELEIDX)
  uint16_t frameIndex;     // parameter word 4, bits 31-16 (FRMIDX)
  uint16_t link;           // parameter word 5, bits 15-0 (LINK)
  uint16_t elementReload;  // parameter word 5, bits 31-16 (ELERLD)
  uint8_t unused[8];
};
#ifdef __cplusplus
static_assert(sizeof(EdmaChannelConfig) == 48);
#endif

// Life cycle.
XKESTREL_EXPORT int32_t XKESTREL_Init(uint32_t board);
XKESTREL_EXPORT int32_t XKESTREL_Done(uint32_t board);
// S_OK: open; S_FALSE: XKESTREL_Init ran but found or opened no device; E_FAIL: no XKESTREL_Init.
XKESTREL_EXPORT int32_t XKESTREL_IsPresent(uint32_t board);
// record = {size (8, not checked), value}; only the value is written: the board configuration.
XKESTREL_EXPORT int32_t XKESTREL_GetConfig(uint32_t board, uint32_t* record);

// User interface: the library has no dialog and contributes no pages.
XKESTREL_EXPORT int32_t XKESTREL_ConfigDialog(uint32_t board, void* parent);
// *list receives an empty page list (a list already there is released first).
XKESTREL_EXPORT int32_t XKESTREL_CreatePages(uint32_t board, struct PageList** list, void* parent);
// Releases a list made by XKESTREL_CreatePages and sets *list to null.
XKESTREL_EXPORT int32_t XKESTREL_DestroyPages(uint32_t board, struct PageList** list);

// Windows.
XKESTREL_EXPORT int32_t XKESTREL_GetWindows(uint32_t board, void** windowAddress, void** registerAddress);
// The window base itself (not a status); 0x80004005 for a bad board number.
XKESTREL_EXPORT uint32_t XKESTREL_GetWindowBase(uint32_t board);
XKESTREL_EXPORT int32_t XKESTREL_MapWindow(uint32_t board, uint32_t dspAddress, void** windowAddress,
                                           uint32_t* windowBase);
XKESTREL_EXPORT int32_t XKESTREL_UnmapWindow(uint32_t board);

// Bus-master DMA; blocks until the transfer has ended. flags bit 0: step the
// DSP address (0: a fixed address, a FIFO); bit 1: let the DSP prefetch (writes).
XKESTREL_EXPORT int32_t XKESTREL_DMARead(uint32_t board, uint32_t dspAddress, uint32_t byteCount, uint32_t flags,
                                         void* buffer, uint32_t ignored);
XKESTREL_EXPORT int32_t XKESTREL_DMAWrite(uint32_t board, uint32_t dspAddress, uint32_t byteCount, uint32_t flags,
                                          const void* buffer, uint32_t ignored);
XKESTREL_EXPORT int32_t XKESTREL_DMAStatus(uint32_t board, uint32_t ignored1, uint32_t ignored2);
// A started transfer cannot be aborted: S_OK and nothing else.
XKESTREL_EXPORT int32_t XKESTREL_DMABreak(uint32_t board);

// EDMA channels 0-63 (parameter sets 0-85 for XKESTREL_EDMA_SetConfig).
XKESTREL_EXPORT int32_t XKESTREL_EDMA_SetConfig(uint32_t board, uint32_t channel, const EdmaChannelConfig* config);
XKESTREL_EXPORT int32_t XKESTREL_EDMA_GetConfig(uint32_t board, uint32_t channel, EdmaChannelConfig* config);
// pending: the channel's CIPR bit (cleared when set); count: the counts still to go.
XKESTREL_EXPORT int32_t XKESTREL_EDMA_Check(uint32_t board, uint32_t channel, uint32_t* pending, uint32_t* count);
XKESTREL_EXPORT int32_t XKESTREL_EDMA_Start(uint32_t board, uint32_t channel, uint32_t byEvent);
XKESTREL_EXPORT int32_t XKESTREL_EDMA_Stop(uint32_t board, uint32_t channel, uint32_t disableEvent);

// DSP control.
XKESTREL_EXPORT int32_t XKESTREL_Reset(uint32_t board, uint32_t ignored);
XKESTREL_EXPORT int32_t XKESTREL_Interrupt(uint32_t board);
// Sets up the board's peripherals and configures its FPGA.
XKESTREL_EXPORT int32_t XKESTREL_InitDevice(uint32_t board);
// S_OK when the file can be opened for reading; nothing reaches the board.
// On the 32-bit target this export carries the decorated name
// "_XKESTREL_ProgramLoad@12". An ELF symbol cannot hold that name (the '@'
// marks a symbol version), so it is exported here under its undecorated name,
// "XKESTREL_ProgramLoad", like every other export.
XKESTREL_EXPORT int32_t XKESTREL_ProgramLoad(uint32_t board, const char* path, uint32_t ignored);

// Interrupts: installs the handler, or removes it with null; waits for a
// running handler to return first.
XKESTREL_EXPORT int32_t XKESTREL_InstallInterruptHandler(uint32_t board, InterruptHandler handler);

#ifdef __cplusplus
}
#endif
