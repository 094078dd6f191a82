// A mezzanine library that records how the monitor calls it, for the binding
// and start-up tests. Built twice: whole, and without its last name.
// Each export is defined against its declaration in mezzlib/vornex.h (the
// binding's header includes it): a fake that drifts from the header does not
// build.
#include <string>

#include "tests/monitor/FakeVornex.h"

// extern "C" keeps the export names unmangled, and default visibility keeps them exported even
// when the library is built with hidden symbols, so the monitor can find each by its plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One state per loaded copy of the library; the test reads and sets it through FakeVornex_State,
// and every export below records into it.
FakeVornexState g_state;

// Appends the call's description to the log and returns result, 0 unless the caller passes one of
// the configurable statuses.
int32_t Record(std::string call, int32_t result = 0) {
  g_state.calls.push_back(std::move(call));
  return result;
}

}  // namespace

FAKE_EXPORT FakeVornexState* FakeVornex_State() { return &g_state; }

// The monitor's read and write callbacks are kept so a test can call back into the monitor through
// them.
FAKE_EXPORT int32_t VORNEX_Init(int32_t m, monitor::MezzanineReadFn read, monitor::MezzanineWriteFn write) {
  g_state.read = read;
  g_state.write = write;
  return Record("Init " + std::to_string(m));
}
FAKE_EXPORT int32_t VORNEX_Done(int32_t m) { return Record("Done " + std::to_string(m)); }
// Hands back a null list, so the monitor gets no pages from this library.
FAKE_EXPORT int32_t VORNEX_CreatePages(int32_t m, PageList** list, void*) {
  *list = nullptr;
  return Record("CreatePages " + std::to_string(m));
}
FAKE_EXPORT int32_t VORNEX_DestroyPages(int32_t m, PageList**) { return Record("DestroyPages " + std::to_string(m)); }
// Answers with whatever the test put in isPresent, 0 by default.
FAKE_EXPORT int32_t VORNEX_IsPresent(int32_t m) {
  return Record("IsPresent " + std::to_string(m), g_state.isPresent);
}
// The value read is the address XOR 0x5A5A0000, so 0x10 gives 0x5A5A0010 and a test can tell which
// address arrived; the log keeps only module and chip, and the status comes from deviceReadStatus.
FAKE_EXPORT int32_t VORNEX_Device_Read(int32_t m, int32_t chip, uint32_t address, uint32_t* value) {
  *value = address ^ 0x5A5A0000u;
  return Record("Device_Read " + std::to_string(m) + " " + std::to_string(chip), g_state.deviceReadStatus);
}
FAKE_EXPORT int32_t VORNEX_Device_Write(int32_t m, int32_t chip, uint32_t address, uint32_t value) {
  return Record("Device_Write " + std::to_string(m) + " " + std::to_string(chip) + " " + std::to_string(address) +
                " " + std::to_string(value));
}
FAKE_EXPORT int32_t VORNEX_Reset(int32_t m, int32_t level) {
  return Record("Reset " + std::to_string(m) + " " + std::to_string(level));
}
// Reports the configured device count, 4 unless the test changed it.
FAKE_EXPORT int32_t VORNEX_GetDevices(int32_t m, int32_t* count) {
  *count = g_state.devices;
  return Record("GetDevices " + std::to_string(m));
}
FAKE_EXPORT int32_t VORNEX_ConfigDialog(int32_t m, void*) { return Record("ConfigDialog " + std::to_string(m)); }
FAKE_EXPORT int32_t VORNEX_ConfigLoad(int32_t m, ModuleConfig*) { return Record("ConfigLoad " + std::to_string(m)); }
FAKE_EXPORT int32_t VORNEX_ConfigLoadFile(int32_t m, const char*) {
  return Record("ConfigLoadFile " + std::to_string(m));
}
FAKE_EXPORT int32_t VORNEX_ConfigLoadResource(int32_t m, int32_t id) {
  return Record("ConfigLoadResource " + std::to_string(m) + " " + std::to_string(id), g_state.configLoadStatus);
}
FAKE_EXPORT int32_t VORNEX_ConfigSave(int32_t m, ModuleConfig*) { return Record("ConfigSave " + std::to_string(m)); }
FAKE_EXPORT int32_t VORNEX_ConfigSaveFile(int32_t m, const char*) {
  return Record("ConfigSaveFile " + std::to_string(m));
}
#ifndef FAKE_VORNEX_WITHOUT_SYNCHRO
FAKE_EXPORT int32_t VORNEX_Device_Synchro(int32_t m, int32_t chip, int32_t flags) {
  return Record("Device_Synchro " + std::to_string(m) + " " + std::to_string(chip) + " " + std::to_string(flags));
}
#endif
