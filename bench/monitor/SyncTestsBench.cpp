// The synchronous interface tests and the full test run on a sound board of
// the model: one DDC FIFO quick test and one DDC skew test (configuration
// 211 loaded and the chips synchronised first) through program 200, the ADC FIFO
// passes, and the whole full run with the time of each of its steps beside
// the pauses the run prescribes.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <mutex>
#include <thread>

#include "bench/monitor/BenchRig.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/AdcFifoWorker.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/TestRun.h"

using namespace monitor;

namespace {

using monitor_bench::TheRig;
using Clock = std::chrono::steady_clock;

CBoardDevice& Device() { return monitor_bench::TestDevice(); }

struct NoSink final : TestProgressSink {
  void Post(uintptr_t, intptr_t) override {}
};

// One DDC test (16 passes), polled every millisecond: by its index in
// kDdcTests (0 the FIFO quick test, 3 the DDC skew).
void BM_DdcTest(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  const DdcTestSpec& spec = kDdcTests[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    DdcTest test(Device());
    if (!test.Start(PageRun(spec, false))) return state.SkipWithError("program 200 did not start");
    DdcPoll poll;
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      poll = test.Poll(false);
    } while (poll.percent < 100 && !poll.stalled);
    test.End(nullptr);
    if (poll.errors != 0) return state.SkipWithError("errors on a sound board");
  }
}
BENCHMARK(BM_DdcTest)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One single ADC FIFO run: by PCI (mode 1) or by EDMA (mode 3).
void BM_AdcFifo(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  auto context = std::make_unique<TestContext>();
  NoSink sink;
  PendingCounter pending{0};
  for (auto _ : state) {
    context->Clear();
    context->device = &Device();
    context->mode = static_cast<uint32_t>(state.range(0));
    RunAdcFifoTest(*context, context->mode.load(), sink, pending);
    if (context->errorCount != 0 || context->waitStatus != 0) return state.SkipWithError("errors on a sound board");
  }
}
BENCHMARK(BM_AdcFifo)->Arg(kAdcPciMode)->Arg(kAdcEdmaMode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Notes when each step starts and whether any row ended in errors.
class StepClock final : public TestProgressSink {
 public:
  void Post(uintptr_t w, intptr_t l) override {
    std::lock_guard lock(mutex_);
    const uint32_t step = run_progress::Step(w);
    if (run_progress::Progress(w) == 0 && l == 0 && step <= kRunSteps) starts_[step] = Clock::now();
    if (l != 0 || run_progress::Progress(w) > 100) failed_ = true;
  }
  double Seconds(uint32_t step) const {
    const auto end = starts_[step == kRunSteps ? 0 : step + 1];
    return std::chrono::duration<double>(end - starts_[step]).count();
  }
  bool Failed() const { return failed_; }

 private:
  std::mutex mutex_;
  std::array<Clock::time_point, kRunSteps + 1> starts_{};  // [0]: the end of the run
  bool failed_ = false;
};

// The pauses each step prescribes: 256 x 10 ms (steps 1, 3-5), 100 x
// (50 + 10) ms (step 6), 10 x 10 ms (steps 7, 8).
constexpr std::array<double, kRunSteps> kPrescribed = {2.56, 0, 2.56, 2.56, 2.56, 6.0, 0.1, 0.1};

void BM_FullRun(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  const os::Handle stop = os::CreateEvent(false, false);
  for (auto _ : state) {
    StepClock clock;
    const auto start = Clock::now();
    RunFullTest(TestRunParams{&Device(), stop, &clock, 1});
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    if (clock.Failed()) return state.SkipWithError("errors on a sound board");
    double prescribed = 0;
    for (uint32_t step = 1; step <= kRunSteps; ++step) {
      state.counters["step" + std::to_string(step) + "_s"] = clock.Seconds(step);
      prescribed += kPrescribed[step - 1];
    }
    state.counters["total_s"] = total;
    state.counters["prescribed_s"] = prescribed;
    state.counters["over_s"] = total - prescribed;
  }
  os::CloseHandle(stop);
}
BENCHMARK(BM_FullRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
