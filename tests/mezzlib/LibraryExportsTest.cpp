/*
 * Checks the shared library's dynamic symbols: each C export the host looks up must resolve by
 * name, and C++ internals must not.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The host binds the library's exports by name; nothing else may leave it.
TEST(LibraryExports, EveryExportIsFoundByNameAndInternalsStayHidden) {
  // RTLD_NOLOAD opens only a library already mapped into the test process, so the linked copy is
  // checked rather than a second one loaded.
  void* library = dlopen("libvornex.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  const char* names[] = {
      "VORNEX_Init", "VORNEX_Done", "VORNEX_IsPresent", "VORNEX_Reset", "VORNEX_GetDevices", "VORNEX_Interrupt",
      "VORNEX_ConfigLoad", "VORNEX_ConfigLoadFile", "VORNEX_ConfigLoadResource", "VORNEX_ConfigSave",
      "VORNEX_ConfigSaveFile", "VORNEX_Device_IsPresent", "VORNEX_Device_Reset", "VORNEX_Device_Synchro",
      "VORNEX_Device_Read", "VORNEX_Device_Write", "VORNEX_Device_ConfigLoad", "VORNEX_Device_ConfigLoadFile",
      "VORNEX_Device_ConfigLoadResource", "VORNEX_Device_ScriptLoadFile", "VORNEX_Device_ConfigSave",
      "VORNEX_Device_ConfigSaveFile",
      "VORNEX_Filter_ConfigLoad", "VORNEX_Filter_ConfigLoadFile", "VORNEX_Filter_ConfigLoadResource",
      "VORNEX_Filter_ConfigSave", "VORNEX_Filter_ConfigSaveFile", "VORNEX_CreatePages", "VORNEX_DestroyPages",
      "VORNEX_ConfigDialog",
  };
  for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Two mangled C++ internal symbols must stay unresolved.
  EXPECT_EQ(dlsym(library, "_ZN6vornex13FillFixedBitsEPNS_9FixedBitsE"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN6vornex11ModuleTable6slots_E"), nullptr);
  dlclose(library);
}

}  // namespace
