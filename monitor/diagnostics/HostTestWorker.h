#pragma once
// The host-side pass loop of the bus and FIFO tests: 65536 accesses a pass
// through the device's window, the first 100 failing words kept, progress at
// 4096-word boundaries, a stop honoured there and at pass ends.

#include <cstdint>

#include "monitor/diagnostics/TestContext.h"
#include "monitor/diagnostics/TestProgress.h"

namespace monitor {

// One test's access of one word, through the window the worker mapped.
class BusWordTest {
 public:
  virtual ~BusWordTest() = default;
  // The DSP address the window must show.
  virtual uint32_t WindowBase() const = 0;
  // Performs the access for word j and returns the value read back; the
  // expected value is j.
  virtual uint32_t Access(uint32_t j) = 0;
  // After the last pass, while the window is still mapped.
  virtual void Finish() {}
};

// Runs the test on context (mode, device and wordCount set by the caller)
// and posts layout-A progress. When the window cannot be mapped no word is
// touched and waitStatus is left at 2, so the run cannot look like a pass.
void RunHostTest(TestContext& context, BusWordTest& test, TestProgressSink& sink, PendingCounter& pending);

}  // namespace monitor
