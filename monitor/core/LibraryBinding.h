#pragma once
// The monitor links neither board library: it loads them by file name and
// binds the entry points it needs by their exported names, in a fixed order.
// One missing name voids the whole library.

#include <cstdint>
#include <string>

#include "platform/os/Resources.h"

struct EdmaChannelConfig;
struct ModuleConfig;
struct PageList;

// The mezzanine register callbacks handed to VORNEX_Init.
using MezzanineReadFn = int32_t (*)(int32_t index, uint16_t* value);
using MezzanineWriteFn = int32_t (*)(int32_t index, int32_t value);

struct VornexEntryPoints {
  int32_t (*Init)(int32_t, MezzanineReadFn, MezzanineWriteFn) = nullptr;
  int32_t (*Done)(int32_t) = nullptr;
  int32_t (*CreatePages)(int32_t, PageList**, void*) = nullptr;
  int32_t (*DestroyPages)(int32_t, PageList**) = nullptr;
  int32_t (*IsPresent)(int32_t) = nullptr;
  int32_t (*Device_Read)(int32_t, int32_t, uint32_t, uint32_t*) = nullptr;
  int32_t (*Device_Write)(int32_t, int32_t, uint32_t, uint32_t) = nullptr;
  int32_t (*Reset)(int32_t, int32_t) = nullptr;
  int32_t (*GetDevices)(int32_t, int32_t*) = nullptr;
  int32_t (*ConfigDialog)(int32_t, void*) = nullptr;
  int32_t (*ConfigLoad)(int32_t, ModuleConfig*) = nullptr;
  int32_t (*ConfigLoadFile)(int32_t, const char*) = nullptr;
  int32_t (*ConfigLoadResource)(int32_t, int32_t) = nullptr;
  int32_t (*ConfigSave)(int32_t, ModuleConfig*) = nullptr;
  int32_t (*ConfigSaveFile)(int32_t, const char*) = nullptr;
  int32_t (*Device_Synchro)(int32_t, int32_t, int32_t) = nullptr;
};

struct XkestrelEntryPoints {
  int32_t (*Init)(uint32_t) = nullptr;
  int32_t (*Done)(uint32_t) = nullptr;
  int32_t (*CreatePages)(uint32_t, PageList**, void*) = nullptr;
  int32_t (*DestroyPages)(uint32_t, PageList**) = nullptr;
  int32_t (*GetConfig)(uint32_t, uint32_t*) = nullptr;
  int32_t (*DMARead)(uint32_t, uint32_t, uint32_t, uint32_t, void*, uint32_t) = nullptr;
  int32_t (*DMAWrite)(uint32_t, uint32_t, uint32_t, uint32_t, const void*, uint32_t) = nullptr;
  int32_t (*DMAStatus)(uint32_t, uint32_t, uint32_t) = nullptr;
  int32_t (*DMABreak)(uint32_t) = nullptr;
  uint32_t (*GetWindowBase)(uint32_t) = nullptr;
  int32_t (*GetWindows)(uint32_t, void**, void**) = nullptr;
  int32_t (*MapWindow)(uint32_t, uint32_t, void**, uint32_t*) = nullptr;
  int32_t (*UnmapWindow)(uint32_t) = nullptr;
  int32_t (*IsPresent)(uint32_t) = nullptr;
  int32_t (*InitDevice)(uint32_t) = nullptr;
  int32_t (*Reset)(uint32_t, uint32_t) = nullptr;
  int32_t (*Interrupt)(uint32_t) = nullptr;
  int32_t (*InstallInterruptHandler)(uint32_t, int32_t (*)(int32_t, int32_t)) = nullptr;
  int32_t (*EDMA_SetConfig)(uint32_t, uint32_t, const EdmaChannelConfig*) = nullptr;
  int32_t (*EDMA_GetConfig)(uint32_t, uint32_t, EdmaChannelConfig*) = nullptr;
  int32_t (*EDMA_Check)(uint32_t, uint32_t, uint32_t*, uint32_t*) = nullptr;
  int32_t (*EDMA_Start)(uint32_t, uint32_t, uint32_t) = nullptr;
  int32_t (*EDMA_Stop)(uint32_t, uint32_t, uint32_t) = nullptr;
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
