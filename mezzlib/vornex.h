#pragma once
// Public interface of the vornex library (libvornex.so): the configuration
// images of a VORNEX mezzanine module, the register callbacks its host supplies
// and the library's exports. The host loads the library by file name and binds
// the exports by name; every export returns a status (negative = failure).
//
// The library never touches the board. It reaches the module's 16-bit registers
// only through the two callbacks handed to VORNEX_Init; on a KESTREL-1 the host
// implements them as 16-bit accesses to the mezzanine window, through the
// board library's memory accessors. Only the identification read and the
// control-register read of VORNEX_Reset report a failing callback; a register
// sequence (a load, a chip access) runs to its end regardless, because a partly
// written channel is better finished than left half-masked.

#include <cstdint>

#include "common/PageListEntry.h"

#define VORNEX_API extern "C" __attribute__((visibility("default")))

// Status values of the exports.
inline constexpr int32_t VORNEX_S_OK = 0x00000000;
inline constexpr int32_t VORNEX_S_FALSE = 0x00000001;
inline constexpr int32_t VORNEX_E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t VORNEX_E_INVALIDARG = static_cast<int32_t>(0x80070057u);

// Register callbacks of one module. The read stores the register's value
// through the pointer; the write stores the low 16 bits of the value.
using ModuleReadFn = int32_t (*)(int32_t address, uint16_t* value);
using ModuleWriteFn = int32_t (*)(int32_t address, int32_t value);

// Configuration images: 32-bit little-endian words, byte-exact. They hold no
// pointers, so the layout is the same in 32- and 64-bit builds.
struct ChannelConfig {
  uint32_t size;               // 5600 in a configuration the library creates
  uint32_t control[29];        // channel registers 0x00-0x1C
  uint32_t instructions[128];  // filter program, chip addresses 0x100-0x17F
  uint32_t coefficients[192];  // coefficient memory, chip addresses 0x440-0x4FF
};

struct ChipConfig {
  uint32_t size;  // 23440 in a configuration the library creates
  ChannelConfig channels[4];
  uint32_t globals[64];  // global registers 0xF800-0xF83F
};

struct ModuleConfig {
  uint32_t size;  // must be 24468
  ChipConfig chips[4];
  uint32_t moduleWords[20];  // low halves: module registers 0x80-0x93
  uint32_t spare[236];       // carried through files, never used
};

static_assert(sizeof(ChannelConfig) == 1400);
static_assert(sizeof(ChipConfig) == 5860);
static_assert(sizeof(ModuleConfig) == 24468);

inline constexpr uint32_t VORNEX_MODULE_CONFIG_SIZE = 24468;
inline constexpr uint32_t VORNEX_CHIP_CONFIG_SIZE_WORD = 23440;
inline constexpr uint32_t VORNEX_CHANNEL_CONFIG_SIZE_WORD = 5600;

// Every export takes the module index 0-15 first. Chips and channels are 0-3.
// Null pointer arguments are refused with VORNEX_E_INVALIDARG.
VORNEX_API int32_t VORNEX_Init(int32_t module, ModuleReadFn read, ModuleWriteFn write);
VORNEX_API int32_t VORNEX_Done(int32_t module);
// S_OK when a module answers, S_FALSE when the identification register reads
// back but names no module, the callback's failure otherwise.
VORNEX_API int32_t VORNEX_IsPresent(int32_t module);
VORNEX_API int32_t VORNEX_Reset(int32_t module, int32_t on);
VORNEX_API int32_t VORNEX_GetDevices(int32_t module, int32_t* count);
VORNEX_API int32_t VORNEX_Interrupt(int32_t module);

VORNEX_API int32_t VORNEX_ConfigLoad(int32_t module, ModuleConfig* config);
VORNEX_API int32_t VORNEX_ConfigLoadFile(int32_t module, const char* fileName);
VORNEX_API int32_t VORNEX_ConfigLoadResource(int32_t module, int32_t resourceId);
VORNEX_API int32_t VORNEX_ConfigSave(int32_t module, ModuleConfig* config);
VORNEX_API int32_t VORNEX_ConfigSaveFile(int32_t module, const char* fileName);

VORNEX_API int32_t VORNEX_Device_IsPresent(int32_t module, int32_t chip);
VORNEX_API int32_t VORNEX_Device_Reset(int32_t module, int32_t chip, int32_t ignored);
// chip 4 or more (or negative, as the pages pass -1) strobes all chips.
VORNEX_API int32_t VORNEX_Device_Synchro(int32_t module, int32_t chip, int32_t flags);
VORNEX_API int32_t VORNEX_Device_Read(int32_t module, int32_t chip, uint32_t address, uint32_t* value);
VORNEX_API int32_t VORNEX_Device_Write(int32_t module, int32_t chip, uint32_t address, uint32_t value);
VORNEX_API int32_t VORNEX_Device_ConfigLoad(int32_t module, int32_t chip, ChipConfig* config);
VORNEX_API int32_t VORNEX_Device_ConfigLoadFile(int32_t module, int32_t chip, const char* fileName);
VORNEX_API int32_t VORNEX_Device_ConfigLoadResource(int32_t module, int32_t chip, int32_t resourceId);
// A "wr216" register script (.bat) over the chip's stored configuration, then
// loaded into the chip: what the chip page does with such a file. The words
// the script does not name keep their stored values; a script the reader
// refuses changes nothing.
VORNEX_API int32_t VORNEX_Device_ScriptLoadFile(int32_t module, int32_t chip, const char* fileName);
VORNEX_API int32_t VORNEX_Device_ConfigSave(int32_t module, int32_t chip, ChipConfig* config);
VORNEX_API int32_t VORNEX_Device_ConfigSaveFile(int32_t module, int32_t chip, const char* fileName);

VORNEX_API int32_t VORNEX_Filter_ConfigLoad(int32_t module, int32_t chip, int32_t channel, ChannelConfig* config);
VORNEX_API int32_t VORNEX_Filter_ConfigLoadFile(int32_t module, int32_t chip, int32_t channel, const char* fileName);
VORNEX_API int32_t VORNEX_Filter_ConfigLoadResource(int32_t module, int32_t chip, int32_t channel,
                                                    int32_t resourceId);
VORNEX_API int32_t VORNEX_Filter_ConfigSave(int32_t module, int32_t chip, int32_t channel, ChannelConfig* config);
VORNEX_API int32_t VORNEX_Filter_ConfigSaveFile(int32_t module, int32_t chip, int32_t channel,
                                                const char* fileName);

// Property pages for the host's page tree. parent is the host's QWidget* that
// the page windows are made in (null: top-level windows); every window starts
// hidden. *list gets a list this library owns: hand it back to
// VORNEX_DestroyPages before parent is destroyed (the windows are its
// children). A list already in *list is destroyed first. A module that does
// not answer gets an empty list and S_OK.
VORNEX_API int32_t VORNEX_CreatePages(int32_t module, PageList** list, void* parent);
// Destroys the pages and their windows, frees the list and nulls *list.
VORNEX_API int32_t VORNEX_DestroyPages(int32_t module, PageList** list);

// The library's own modal settings dialog for the module's pages, without an
// owner window. S_OK after OK, S_FALSE after Cancel (or closing the window);
// E_FAIL for a module that does not answer. The second argument is unused.
VORNEX_API int32_t VORNEX_ConfigDialog(int32_t module, void* ignored);
