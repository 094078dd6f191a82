// The mezzanine library's module calls of CBoardDevice. The library reaches
// the chips through the register callbacks, so these work only while the
// window shows 0x60000000; mapping it is the caller's part.
#include "monitor/core/CBoardDevice.h"
#include "platform/os/Modules.h"

namespace monitor {

using V = VornexEntryPoints;

// Resolves the export by name on every call, rather than through a VornexEntryPoints member, typed
// by the caller's template argument; a library without that export yields kNoSuchExport instead of
// a call through null. The board number always goes first.
template <typename Fn, typename... Args>
int32_t CBoardDevice::CallVornexByName(const char* name, Args... args) const {
  const auto entry = reinterpret_cast<Fn>(os::GetExport(m_hVornex, name));
  return entry != nullptr ? entry(m_board, args...) : kNoSuchExport;
}

// These go through VornexEntryPoints members with m_board prepended; like the by-name calls they
// return the library's status unchanged.
int32_t CBoardDevice::MezzanineIsPresent() { return CallVornex(&V::IsPresent); }
// count receives the library's chip count; ReadChipPresence reads no more than kChips of them.
int32_t CBoardDevice::GetDevices(int32_t* count) { return CallVornex(&V::GetDevices, count); }
int32_t CBoardDevice::ConfigLoadResource(int32_t resourceId) { return CallVornex(&V::ConfigLoadResource, resourceId); }
int32_t CBoardDevice::ConfigLoad(ModuleConfig* config) { return CallVornex(&V::ConfigLoad, config); }
int32_t CBoardDevice::ConfigSave(ModuleConfig* config) { return CallVornex(&V::ConfigSave, config); }
int32_t CBoardDevice::ConfigLoadFile(const char* path) { return CallVornex(&V::ConfigLoadFile, path); }
int32_t CBoardDevice::ConfigSaveFile(const char* path) { return CallVornex(&V::ConfigSaveFile, path); }
int32_t CBoardDevice::DeviceSynchro(int32_t chip, int32_t flags) { return CallVornex(&V::Device_Synchro, chip, flags); }

// Destroy gets the same list pointer address that create filled.
int32_t CBoardDevice::CreateMezzaninePages(PageList** list, void* parent) {
  return CallVornex(&V::CreatePages, list, parent);
}
int32_t CBoardDevice::DestroyMezzaninePages(PageList** list) { return CallVornex(&V::DestroyPages, list); }

// The template argument is taken with decltype from the declared VORNEX_ function, so the
// arguments convert to its parameter types at the call.
int32_t CBoardDevice::DeviceConfigLoadFile(int32_t chip, const char* path) {
  return CallVornexByName<decltype(&VORNEX_Device_ConfigLoadFile)>("VORNEX_Device_ConfigLoadFile", chip, path);
}
int32_t CBoardDevice::DeviceConfigSaveFile(int32_t chip, const char* path) {
  return CallVornexByName<decltype(&VORNEX_Device_ConfigSaveFile)>("VORNEX_Device_ConfigSaveFile", chip, path);
}
int32_t CBoardDevice::DeviceScriptLoadFile(int32_t chip, const char* path) {
  return CallVornexByName<decltype(&VORNEX_Device_ScriptLoadFile)>("VORNEX_Device_ScriptLoadFile", chip, path);
}
// Filter calls take the channel between chip and path.
int32_t CBoardDevice::FilterConfigLoadFile(int32_t chip, int32_t channel, const char* path) {
  return CallVornexByName<decltype(&VORNEX_Filter_ConfigLoadFile)>("VORNEX_Filter_ConfigLoadFile", chip, channel,
                                                                   path);
}
int32_t CBoardDevice::FilterConfigSaveFile(int32_t chip, int32_t channel, const char* path) {
  return CallVornexByName<decltype(&VORNEX_Filter_ConfigSaveFile)>("VORNEX_Filter_ConfigSaveFile", chip, channel,
                                                                   path);
}

}  // namespace monitor
