#pragma once
// libXKESTREL.so loaded by file name and every export bound by name, the way
// the monitor binds it.

#include <string>

#include "boardlib/XKESTREL.h"

namespace boardlib_test {

struct BoardLibrary {
  decltype(&XKESTREL_Init) Init = nullptr;
  decltype(&XKESTREL_Done) Done = nullptr;
  decltype(&XKESTREL_IsPresent) IsPresent = nullptr;
  decltype(&XKESTREL_GetConfig) GetConfig = nullptr;
  decltype(&XKESTREL_ConfigDialog) ConfigDialog = nullptr;
  decltype(&XKESTREL_CreatePages) CreatePages = nullptr;
  decltype(&XKESTREL_DestroyPages) DestroyPages = nullptr;
  decltype(&XKESTREL_GetWindows) GetWindows = nullptr;
  decltype(&XKESTREL_GetWindowBase) GetWindowBase = nullptr;
  decltype(&XKESTREL_MapWindow) MapWindow = nullptr;
  decltype(&XKESTREL_UnmapWindow) UnmapWindow = nullptr;
  decltype(&XKESTREL_DMARead) DMARead = nullptr;
  decltype(&XKESTREL_DMAWrite) DMAWrite = nullptr;
  decltype(&XKESTREL_DMAStatus) DMAStatus = nullptr;
  decltype(&XKESTREL_DMABreak) DMABreak = nullptr;
  decltype(&XKESTREL_EDMA_SetConfig) EdmaSetConfig = nullptr;
  decltype(&XKESTREL_EDMA_GetConfig) EdmaGetConfig = nullptr;
  decltype(&XKESTREL_EDMA_Check) EdmaCheck = nullptr;
  decltype(&XKESTREL_EDMA_Start) EdmaStart = nullptr;
  decltype(&XKESTREL_EDMA_Stop) EdmaStop = nullptr;
  decltype(&XKESTREL_Reset) Reset = nullptr;
  decltype(&XKESTREL_Interrupt) Interrupt = nullptr;
  decltype(&XKESTREL_InitDevice) InitDevice = nullptr;
  decltype(&XKESTREL_ProgramLoad) ProgramLoad = nullptr;
  decltype(&XKESTREL_InstallInterruptHandler) InstallInterruptHandler = nullptr;
};

// Loads the library (once per process) and binds every export; a name that is
// missing fails the calling test and leaves its entry null.
const BoardLibrary& Library();

}  // namespace boardlib_test
