/*
 * Turns each WM_RUN_PROGRESS message into the update for one step's row, summing each step's
 * errors since Start and tracking which step is active.
 */
#include "monitor/diagnostics/TestRunState.h"

namespace monitor {

const std::array<RunRow, kRunSteps> kRunRows = {{
    {1045, 1205, 1206},
    {1228, 1217, 1207},
    {1272, 1218, 1208},
    {1273, 1219, 1209},
    {1047, 1025, 1210},
    {1049, 1028, 1211},
    {1050, 1031, 1212},
    {1051, 1213, 1214},
}};

void TestRunState::Start() {
  stepErrors_.fill(0);
  runningStep_ = 1;
}

std::optional<RunRowUpdate> TestRunState::Apply(uintptr_t wParam, intptr_t lParam) {
  if (runningStep_ == 0) return std::nullopt;
  const uint32_t step = run_progress::Step(wParam);
  // A step above kRunSteps is dropped; step 0, the end of the run, makes the page idle.
  if (step > kRunSteps) return std::nullopt;
  runningStep_ = step;
  if (step == 0) return std::nullopt;
  // lParam holds only the errors new since the step's previous message.
  stepErrors_[step] += lParam;
  uint32_t progress = run_progress::Progress(wParam);
  RunText text = RunText::Errors;
  if (progress == 100) {
    text = stepErrors_[step] == 0 ? RunText::NoErrors : RunText::Errors;
  } else if (progress > 100) {
    text = RunText::WaitError;
    // For a time-out, 230 draws the bar at 30 with the wait-error text, and 101 to 199 draw 0.
    progress = progress >= kRunTimedOut ? progress - kRunTimedOut : 0;
  }
  return RunRowUpdate{step, progress > 100 ? 100 : progress, text, stepErrors_[step]};
}

}  // namespace monitor
