#pragma once
// The host worker of the ADC FIFO tests (modes 1/2 by PCI, 3/4 by EDMA):
// a pass is one block of 2048 FIFO words checked against the counter rule.
// A single run is one pass and posts no progress during it; a loop run
// posts its cycle every 100 ms at most. A FIFO that never signals data, or
// an EDMA transfer that never completes, ends the run with waitStatus 2.

#include "monitor/diagnostics/TestContext.h"
#include "monitor/diagnostics/TestProgress.h"

namespace monitor {

inline constexpr uint32_t kAdcPciMode = 1, kAdcEdmaMode = 3;

// context: mode and device set by the caller; readBack, wordCount, failList,
// errorCount and waitStatus are the worker's. startMode is the mode the run
// was started with: a stop that comes before the thread first looks at the
// context still ends a run of that mode.
void RunAdcFifoTest(TestContext& context, uint32_t startMode, TestProgressSink& sink, PendingCounter& pending);

}  // namespace monitor
