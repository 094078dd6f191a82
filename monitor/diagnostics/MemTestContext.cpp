/*
 * Zeros counters, pointers and all 100 entries; stopEvent keeps its value.
 */
#include "monitor/diagnostics/MemTestContext.h"

namespace monitor {

void MemTestContext::Clear() {
  mode = 0;
  pending = 0;
  wordsTested = 0;
  errorCount = 0;
  device = nullptr;
  page = nullptr;
  entryCount = 0;
  entries = {};
}

}  // namespace monitor
