/*
 * Loads the board library by file name and fills a BoardLibrary with one function pointer per
 * export, each looked up by its export name. Library() keeps the result in a function-local
 * static, so loading and binding happen on the first call only. A failed load or a missing name is
 * reported as a non-fatal failure of whichever test is running at the time. In that case the
 * affected pointers stay null.
 */
#include "tests/boardlib/BoardLibrary.h"

#include <gtest/gtest.h>

#include "platform/os/Modules.h"

namespace boardlib_test {
namespace {

// Casts the untyped export address to Fn, the entry's own pointer type taken from the decltype in
// BoardLibrary, so callers get the declared signature. A null address leaves the entry null and
// fails the current test, naming the export.
template <typename Fn>
void Bind(os::ModuleHandle module, const char* name, Fn* entry) {
  *entry = reinterpret_cast<Fn>(os::GetExport(module, name));
  EXPECT_NE(*entry, nullptr) << name;
}

BoardLibrary Load() {
  std::string error;
  const os::ModuleHandle module = os::LoadModule("libXKESTREL.so", &error);
  BoardLibrary x;
  EXPECT_NE(module, nullptr) << error;
  // Without a module there is nothing to bind, so every entry keeps its null default.
  if (module == nullptr) return x;
  Bind(module, "XKESTREL_Init", &x.Init);
  Bind(module, "XKESTREL_Done", &x.Done);
  Bind(module, "XKESTREL_IsPresent", &x.IsPresent);
  Bind(module, "XKESTREL_GetConfig", &x.GetConfig);
  Bind(module, "XKESTREL_ConfigDialog", &x.ConfigDialog);
  Bind(module, "XKESTREL_CreatePages", &x.CreatePages);
  Bind(module, "XKESTREL_DestroyPages", &x.DestroyPages);
  Bind(module, "XKESTREL_GetWindows", &x.GetWindows);
  Bind(module, "XKESTREL_GetWindowBase", &x.GetWindowBase);
  Bind(module, "XKESTREL_MapWindow", &x.MapWindow);
  Bind(module, "XKESTREL_UnmapWindow", &x.UnmapWindow);
  Bind(module, "XKESTREL_DMARead", &x.DMARead);
  Bind(module, "XKESTREL_DMAWrite", &x.DMAWrite);
  Bind(module, "XKESTREL_DMAStatus", &x.DMAStatus);
  Bind(module, "XKESTREL_DMABreak", &x.DMABreak);
  Bind(module, "XKESTREL_EDMA_SetConfig", &x.EdmaSetConfig);
  Bind(module, "XKESTREL_EDMA_GetConfig", &x.EdmaGetConfig);
  Bind(module, "XKESTREL_EDMA_Check", &x.EdmaCheck);
  Bind(module, "XKESTREL_EDMA_Start", &x.EdmaStart);
  Bind(module, "XKESTREL_EDMA_Stop", &x.EdmaStop);
  Bind(module, "XKESTREL_Reset", &x.Reset);
  Bind(module, "XKESTREL_Interrupt", &x.Interrupt);
  Bind(module, "XKESTREL_InitDevice", &x.InitDevice);
  Bind(module, "XKESTREL_ProgramLoad", &x.ProgramLoad);
  Bind(module, "XKESTREL_InstallInterruptHandler", &x.InstallInterruptHandler);
  return x;
}

}  // namespace

const BoardLibrary& Library() {
  // Initialised once under the C++ rules for local statics; a load that returns with null entries
  // is kept as it is for every later test in the process.
  static const BoardLibrary library = Load();
  return library;
}

}  // namespace boardlib_test
