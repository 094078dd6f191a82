// A library that carries a resource of its own, as the board library carries its FPGA image.
#include "platform/os/Resources.h"

extern "C" __attribute__((visibility("default"))) bool ResourceLibraryFindOwn(uint32_t id, os::Resource* out) {
  return os::FindResource(os::ThisModule(), "TEST", id, out);
}

extern "C" __attribute__((visibility("default"))) os::ModuleHandle ResourceLibraryModule() { return os::ThisModule(); }
