#include "monitor/diagnostics/TestRun.h"

#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/TestRunSteps.h"

namespace monitor {

// However the run ends, no test program is left running and the window is
// given back, so the next test on any page finds the board as it expects.
void RunFullTest(TestRunParams params) {
  CBoardDevice& device = *params.device;
  const RunStep step(params);
  bool stopped = false;
  for (uint32_t iteration = 0; iteration < params.iterations && !stopped; ++iteration)
    for (uint32_t n = 1; n <= kRunSteps && !stopped; ++n) {
      step.Post(n, 0, 0);
      device.HoldDsp();
      stopped = kRunStepFunctions[n - 1](step) == StepResult::Stopped;
    }
  device.HoldDsp();
  device.UnmapWindow();
  if (!stopped) step.Post(0, 0, 0);
}

}  // namespace monitor
