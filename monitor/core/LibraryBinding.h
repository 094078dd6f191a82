#pragma once
// The monitor links neither board library: it loads them by file name and
// binds the entry points it needs by their exported names, in a fixed order.
// One missing name voids the whole library. Only CBoardDevice and the tests
// hold the tables; everything else goes through CBoardDevice.

#include <cstdint>
#include <string>

#include "boardlib/XKESTREL.h"
#include "mezzlib/vornex.h"
#include "platform/os/Resources.h"

namespace monitor {

// The mezzanine register callbacks handed to VORNEX_Init.
using MezzanineReadFn = ModuleReadFn;
using MezzanineWriteFn = ModuleWriteFn;

// Each entry point has the type its library's public header declares: a
// changed header changes the table, and every caller that no longer fits fails
// to build instead of making a bad call at run time. The monitor takes only
// the types from the headers; it links neither library.
struct VornexEntryPoints {
  decltype(&VORNEX_Init) Init = nullptr;
  decltype(&VORNEX_Done) Done = nullptr;
  decltype(&VORNEX_CreatePages) CreatePages = nullptr;
  decltype(&VORNEX_DestroyPages) DestroyPages = nullptr;
  decltype(&VORNEX_IsPresent) IsPresent = nullptr;
  decltype(&VORNEX_Device_Read) Device_Read = nullptr;
  decltype(&VORNEX_Device_Write) Device_Write = nullptr;
  decltype(&VORNEX_Reset) Reset = nullptr;
  decltype(&VORNEX_GetDevices) GetDevices = nullptr;
  decltype(&VORNEX_ConfigDialog) ConfigDialog = nullptr;
  decltype(&VORNEX_ConfigLoad) ConfigLoad = nullptr;
  decltype(&VORNEX_ConfigLoadFile) ConfigLoadFile = nullptr;
  decltype(&VORNEX_ConfigLoadResource) ConfigLoadResource = nullptr;
  decltype(&VORNEX_ConfigSave) ConfigSave = nullptr;
  decltype(&VORNEX_ConfigSaveFile) ConfigSaveFile = nullptr;
  decltype(&VORNEX_Device_Synchro) Device_Synchro = nullptr;
};

struct XkestrelEntryPoints {
  decltype(&XKESTREL_Init) Init = nullptr;
  decltype(&XKESTREL_Done) Done = nullptr;
  decltype(&XKESTREL_CreatePages) CreatePages = nullptr;
  decltype(&XKESTREL_DestroyPages) DestroyPages = nullptr;
  decltype(&XKESTREL_GetConfig) GetConfig = nullptr;
  decltype(&XKESTREL_DMARead) DMARead = nullptr;
  decltype(&XKESTREL_DMAWrite) DMAWrite = nullptr;
  decltype(&XKESTREL_DMAStatus) DMAStatus = nullptr;
  decltype(&XKESTREL_DMABreak) DMABreak = nullptr;
  decltype(&XKESTREL_GetWindowBase) GetWindowBase = nullptr;
  decltype(&XKESTREL_GetWindows) GetWindows = nullptr;
  decltype(&XKESTREL_MapWindow) MapWindow = nullptr;
  decltype(&XKESTREL_UnmapWindow) UnmapWindow = nullptr;
  decltype(&XKESTREL_IsPresent) IsPresent = nullptr;
  decltype(&XKESTREL_InitDevice) InitDevice = nullptr;
  decltype(&XKESTREL_Reset) Reset = nullptr;
  decltype(&XKESTREL_Interrupt) Interrupt = nullptr;
  decltype(&XKESTREL_InstallInterruptHandler) InstallInterruptHandler = nullptr;
  decltype(&XKESTREL_EDMA_SetConfig) EDMA_SetConfig = nullptr;
  decltype(&XKESTREL_EDMA_GetConfig) EDMA_GetConfig = nullptr;
  decltype(&XKESTREL_EDMA_Check) EDMA_Check = nullptr;
  decltype(&XKESTREL_EDMA_Start) EDMA_Start = nullptr;
  decltype(&XKESTREL_EDMA_Stop) EDMA_Stop = nullptr;
};

// The libraries' own file names, looked for in the executable's folder.
struct LibraryFiles {
  std::string vornex = "libvornex.so";
  std::string xkestrel = "libXKESTREL.so";
};

// Loads the library and resolves every name of its table in order. On a load
// failure or a missing name: the handle and every entry point are null and the
// result is 0x80004005; otherwise 0. Never throws.
int32_t BindVornex(const std::string& file, os::ModuleHandle* handle, VornexEntryPoints* entries);
int32_t BindXkestrel(const std::string& file, os::ModuleHandle* handle, XkestrelEntryPoints* entries);

// The names in binding order, for tests and diagnostics.
inline constexpr int kVornexNameCount = 16;
inline constexpr int kXkestrelNameCount = 23;
const char* VornexName(int i);
const char* XkestrelName(int i);

// The process-wide buffer each name is copied into before it is resolved.
inline constexpr size_t kNameBufferSize = 1024;
const char* NameBuffer();

}  // namespace monitor
