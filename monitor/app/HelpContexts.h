#pragma once
// Help contexts of the pages: F1 opens the help at the context of the page shown.

#include <cstdint>

namespace monitor {

enum HelpContext : uint32_t {
  kHelpGeneral = 1111,
  kHelpDspAccess = 1210,
  kHelpDspControl = 1220,
  kHelpAdcSignal = 1037,
  kHelpFilterSignal = 1250,
  kHelpPciMaster = 1260,
  kHelpAsyncTest = 1320,
  kHelpMemoryTest = 1310,
  kHelpTestRun = 1300,
  kHelpSyncTest = 1330,
  kHelpAdcClockVariant = 1340,
  kHelpFilterClockVariant = 1350,
};

// The context of the mezzanine library's page at list position `position`:
// the module page, then per chip its chip, routing and detector pages and four
// channel groups (channel, input, filtering, AGC, output).
uint32_t VornexHelpContext(uint32_t position);

}  // namespace monitor
