#include "monitor/diagnostics/TestRunSteps.h"

#include <array>
#include <memory>
#include <vector>

#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/AdcFifoAccess.h"
#include "monitor/diagnostics/AsyncBusTests.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/FifoCounterRule.h"
#include "monitor/diagnostics/SdramTest.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

namespace {

constexpr uint32_t kPaceMs = 10;
constexpr uint32_t kBlocks = 256;
constexpr uint32_t BlockPercent(uint32_t b) { return (100 * b) >> 8; }

// Steps 3 to 5: 65536 words in 256 blocks of 256, each word through the
// given accesses; every access that does not read back its word is one error.
StepResult RunBusStep(const RunStep& step, uint32_t n, const std::vector<std::unique_ptr<BusWordTest>>& tests) {
  if (!step.Device().MapWindowAt(boardmap::kEmifbCe0Base)) return StepResult::SetUpFailed;
  constexpr uint32_t kBlockWords = kTestWords / kBlocks;
  for (uint32_t b = 0; b < kBlocks; ++b) {
    int64_t errors = 0;
    for (uint32_t j = b * kBlockWords; j < (b + 1) * kBlockWords; ++j)
      for (const auto& test : tests) errors += (test->Access(j) & 0xFFFF) != j;
    step.Post(n, BlockPercent(b), errors);
    if (step.Stopped(kPaceMs)) return StepResult::Stopped;
  }
  tests.front()->Finish();
  step.Post(n, 100, 0);
  return StepResult::Completed;
}

std::vector<std::unique_ptr<BusWordTest>> BusTests(CBoardDevice& device, std::initializer_list<uint32_t> modes) {
  std::vector<std::unique_ptr<BusWordTest>> tests;
  for (uint32_t mode : modes) tests.push_back(MakeAsyncBusTest(device, mode));
  return tests;
}

enum class DdcWait { Done, Stopped, Idle };

// Polls until the program has completed passes, or its activity counter
// says by kRunDdcStall that it has stopped working.
DdcWait WaitForPasses(const RunStep& step, const DdcTest& test, uint32_t passes) {
  StallWatch idle(kRunDdcStall);
  for (;;) {
    if (step.Stopped(kRunDdcStall.pollMs)) return DdcWait::Stopped;
    if (test.ReadWord(ddc_block::kPassesDone) >= passes) return DdcWait::Done;
    if (idle.Stalled(test.ReadWord(ddc_block::kActivity))) return DdcWait::Idle;
  }
}

// Steps 7 and 8: ten runs of program 200, progress 0, 10 .. 90.
StepResult RunDdcStep(const RunStep& step, uint32_t n, const DdcRun& run) {
  constexpr uint32_t kRepetitions = 10;
  CBoardDevice& device = step.Device();
  uint32_t previous = 0;
  for (uint32_t r = 0; r < kRepetitions; ++r) {
    const uint32_t p = 10 * r;
    if (step.Stopped(kPaceMs)) return StepResult::Stopped;
    // A module that cannot be configured and synchronised ends the step with
    // that failure: a skew test on an unconfigured module proves nothing.
    DdcTest test(device);
    if (!test.Start(run)) return StepResult::SetUpFailed;
    const DdcWait wait = WaitForPasses(step, test, run.passes);
    const uint32_t errors = test.ReadWord(ddc_block::kErrors);
    if (wait == DdcWait::Stopped) return StepResult::Stopped;
    if (wait == DdcWait::Idle) {
      step.Post(n, previous + kRunTimedOut, errors);
      return StepResult::Completed;
    }
    step.Post(n, p, errors);
    previous = p;
  }
  step.Post(n, 100, 0);
  return StepResult::Completed;
}

}  // namespace

bool RunStep::Stopped(uint32_t ms) const { return os::WaitForSingleObject(params_.stopEvent, ms) == os::kWaitObject0; }

void RunStep::Post(uint32_t step, uint32_t progress, int64_t errors) const {
  params_.sink->Post(run_progress::Pack(step, progress), static_cast<intptr_t>(errors));
}

// Fill, then per block of 1024 words the fill values read back and walking
// ones and zeros: each of the block's words written with 1 << k (then its
// complement) and read back, k = 0..31. Every mismatch is one error.
StepResult RunInternalMemoryStep(const RunStep& step) {
  constexpr uint32_t kWords = 0x40000, kBlockWords = kWords / kBlocks, kFillMark = 0x55000000;
  CBoardDevice& device = step.Device();
  if (!device.MapWindowAt(0)) return StepResult::SetUpFailed;
  volatile char* window = device.HostAddress(0, kWords * 4);
  std::vector<uint32_t> fill(kWords);
  for (uint32_t j = 0; j < kWords; ++j) fill[j] = j | kFillMark;
  kio_write_block(window, fill.data(), kWords * 4);
  std::array<uint32_t, kBlockWords> pattern{}, read{};
  for (uint32_t b = 0; b < kBlocks; ++b) {
    volatile char* block = window + 4 * b * kBlockWords;
    int64_t errors = 0;
    kio_read_block(read.data(), block, sizeof read);
    for (uint32_t i = 0; i < kBlockWords; ++i) errors += read[i] != fill[b * kBlockWords + i];
    for (uint32_t zeros = 0; zeros < 2; ++zeros)
      for (uint32_t k = 0; k < 32; ++k) {
        pattern.fill(zeros ? ~(1u << k) : 1u << k);
        kio_write_block(block, pattern.data(), sizeof pattern);
        kio_read_block(read.data(), block, sizeof read);
        for (uint32_t i = 0; i < kBlockWords; ++i) errors += read[i] != pattern[i];
      }
    step.Post(1, BlockPercent(b), errors);
    if (step.Stopped(kPaceMs)) return StepResult::Stopped;
  }
  step.Post(1, 100, 0);
  return StepResult::Completed;
}

// Program 206's quick test over the 128 MB; a stall of the words done by
// kRunSdramStall ends the step on its time-out.
StepResult RunSdramStep(const RunStep& step) {
  SdramTest test(step.Device());
  if (!test.Start(kSdramQuick, false)) return StepResult::SetUpFailed;
  constexpr uint64_t kUnits = kSdramRangeEnd >> 2;
  StallWatch stall(kRunSdramStall);
  uint32_t reported = 0;
  while (!step.Stopped(kRunSdramStall.pollMs)) {
    const uint64_t done = SdramWordsDone(0, kSdramRangeEnd, test.ReadWord(sdram_block::kPassesDone),
                                         test.ReadWord(sdram_block::kProgress));
    const uint32_t errors = test.ReadWord(sdram_block::kErrors);
    const auto percent = static_cast<uint32_t>(done * 100 / kUnits);
    const int64_t fresh = int64_t{errors} - reported;
    reported = errors;
    if (stall.Stalled(done)) {
      step.Post(2, percent + kRunTimedOut, fresh);
      return StepResult::Completed;
    }
    step.Post(2, percent, fresh);
    if (percent > 99) {
      step.Post(2, 100, 0);
      return StepResult::Completed;
    }
  }
  return StepResult::Stopped;
}

StepResult RunFpga1BusStep(const RunStep& step) { return RunBusStep(step, 3, BusTests(step.Device(), {1})); }
StepResult RunFpga2BusStep(const RunStep& step) { return RunBusStep(step, 4, BusTests(step.Device(), {3})); }

// All four chips, present or not: an absent chip fails every word.
StepResult RunIsl5216BusStep(const RunStep& step) {
  return RunBusStep(step, 5, BusTests(step.Device(), {5, 7, 9, 11}));
}

// A hundred blocks of the ADC FIFO read by the host, 50 ms apart.
StepResult RunAdcFifoStep(const RunStep& step) {
  constexpr uint32_t kRepetitions = 100, kSettleMs = 50;
  CBoardDevice& device = step.Device();
  if (!device.MapWindowAt(0)) return StepResult::SetUpFailed;
  std::array<uint32_t, kFifoBlockWords> block{};
  uint32_t previous = 0;
  for (uint32_t r = 0; r < kRepetitions; ++r) {
    if (!ArmFifoForHost(device)) return StepResult::SetUpFailed;
    if (step.Stopped(kSettleMs)) return StepResult::Stopped;
    if (!StartAndWaitFifoReady(device)) {
      step.Post(6, previous + kRunTimedOut, 0);
      return StepResult::Completed;
    }
    if (!ReadFifoByHost(device, block)) return StepResult::SetUpFailed;
    step.Post(6, r, CheckCounterWords(block, kFirstCheckedPci, nullptr));
    previous = r;
    if (step.Stopped(kPaceMs)) return StepResult::Stopped;
  }
  step.Post(6, 100, 0);
  return StepResult::Completed;
}

StepResult RunDdcFifoStep(const RunStep& step) { return RunDdcStep(step, 7, {1, 4095, 4095, 5, false}); }
StepResult RunDdcSkewStep(const RunStep& step) { return RunDdcStep(step, 8, {4, 0xFFFF, 31, 16, true}); }

}  // namespace monitor
