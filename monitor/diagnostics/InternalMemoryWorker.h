#pragma once
// The host test of the DSP's 1 MiB internal memory: a pattern fill and
// verify, and in the full test walking ones and zeros on every word. The DSP
// is held in reset first, so no program left running can write into the
// memory under test.

#include "monitor/diagnostics/MemTestContext.h"
#include "monitor/diagnostics/TestProgress.h"

namespace monitor {

// Runs until the pass ends (single run) or the stop event is set; posts
// layout-B progress, then the final pair.
void RunInternalMemoryTest(MemTestContext& context, TestProgressSink& sink);

}  // namespace monitor
