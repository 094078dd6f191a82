#pragma once
// What the page "Тестирование" shows of a run, as data: the rows of the
// eight steps, the error sums since the run started, the step whose row is
// active, and how one WM_RUN_PROGRESS message changes a row.

#include <array>
#include <cstdint>
#include <optional>

#include "monitor/diagnostics/TestRun.h"

namespace monitor {

struct RunRow {
  uint32_t label, bar, text;  // control ids
};
extern const std::array<RunRow, kRunSteps> kRunRows;

inline constexpr uint32_t kRunButton = 1271, kRunLoopBox = 1250;
inline constexpr uint32_t kRunStartLabel = 12900, kRunStopLabel = 12901;

enum class RunText { NoErrors, Errors, WaitError };

struct RunRowUpdate {
  uint32_t step;  // 1..8
  uint32_t bar;   // 0..100
  RunText text;
  int64_t errors;  // the step's sum, for RunText::Errors
};

class TestRunState {
 public:
  // A run starts: the sums are cleared, step 1 is active.
  void Start();
  // Idle again (the run finished, was stopped or the page was hidden).
  void Stop() { runningStep_ = 0; }
  uint32_t RunningStep() const { return runningStep_; }
  int64_t Errors(uint32_t step) const { return step <= kRunSteps ? stepErrors_[step] : 0; }

  // One message of the worker; ignored while idle. Returns the row to show,
  // or nothing for the end of the run.
  std::optional<RunRowUpdate> Apply(uintptr_t wParam, intptr_t lParam);

  // Enabling: a row's controls when idle or its step is active; the loop
  // box only when idle.
  bool RowEnabled(uint32_t step) const { return runningStep_ == 0 || runningStep_ == step; }
  bool LoopEnabled() const { return runningStep_ == 0; }

 private:
  std::array<int64_t, kRunSteps + 1> stepErrors_{};
  uint32_t runningStep_ = 0;
};

}  // namespace monitor
