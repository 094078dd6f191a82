#pragma once
// The full test run: eight compact board tests one after the other in one
// worker, once or in an endless loop, each step's progress posted as
// WM_RUN_PROGRESS. The stop event is the only signal into the worker; its
// timed waits both pace the steps and see a stop.

#include <cstdint>

#include "monitor/diagnostics/TestProgress.h"
#include "platform/os/Sync.h"

namespace monitor {

class CBoardDevice;

inline constexpr uint32_t WM_RUN_PROGRESS = 0x0401;  // WM_USER + 1
inline constexpr uint32_t kRunSteps = 8;
inline constexpr uint32_t kRunLoop = 0xFFFFFFFF;
// A step's progress above 100: it ended on a time-out at progress - 200.
inline constexpr uint32_t kRunTimedOut = 200;

namespace run_progress {
constexpr uintptr_t Pack(uint32_t step, uint32_t progress) { return uintptr_t{step} << 16 | (progress & 0xFFFF); }
constexpr uint32_t Step(uintptr_t w) { return static_cast<uint32_t>(w >> 16) & 0xFFFF; }
constexpr uint32_t Progress(uintptr_t w) { return static_cast<uint32_t>(w) & 0xFFFF; }
}  // namespace run_progress

// Handed to the worker by value.
struct TestRunParams {
  CBoardDevice* device = nullptr;
  os::Handle stopEvent = os::kInvalidHandle;  // auto-reset; set to stop
  TestProgressSink* sink = nullptr;           // receives (wParam, lParam) of WM_RUN_PROGRESS
  uint32_t iterations = 1;                    // 1, or kRunLoop
};

// What a step returns: it saw the stop event, it completed (also after a
// time-out), or it could not set the board up (the run goes on).
enum class StepResult { Completed, Stopped, SetUpFailed };

// Runs the iterations; posts (0, 0) after the last unless stopped.
void RunFullTest(TestRunParams params);

}  // namespace monitor
