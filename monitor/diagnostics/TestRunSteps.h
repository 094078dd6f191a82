#pragma once
// The eight steps of the full test run, each on the run's device, posting
// its own progress and pacing itself on the stop event.

#include <array>

#include "monitor/diagnostics/TestRun.h"

namespace monitor {

class RunStep {
 public:
  explicit RunStep(const TestRunParams& params) : params_(params) {}
  CBoardDevice& Device() const { return *params_.device; }
  // The stop event seen within ms; a seen stop resets it (auto-reset).
  bool Stopped(uint32_t ms) const;
  void Post(uint32_t step, uint32_t progress, int64_t errors) const;

 private:
  const TestRunParams& params_;
};

using StepFunction = StepResult (*)(const RunStep& step);

StepResult RunInternalMemoryStep(const RunStep& step);  // 1
StepResult RunSdramStep(const RunStep& step);           // 2
StepResult RunFpga1BusStep(const RunStep& step);        // 3
StepResult RunFpga2BusStep(const RunStep& step);        // 4
StepResult RunIsl5216BusStep(const RunStep& step);      // 5
StepResult RunAdcFifoStep(const RunStep& step);         // 6
StepResult RunDdcFifoStep(const RunStep& step);         // 7
StepResult RunDdcSkewStep(const RunStep& step);         // 8

inline constexpr std::array<StepFunction, kRunSteps> kRunStepFunctions = {
    &RunInternalMemoryStep, &RunSdramStep,   &RunFpga1BusStep,  &RunFpga2BusStep,
    &RunIsl5216BusStep,     &RunAdcFifoStep, &RunDdcFifoStep,   &RunDdcSkewStep,
};

}  // namespace monitor
