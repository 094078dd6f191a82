// The hardware tests on a board of the model: the internal memory test, the
// FPGA1 and ISL5216 bus passes, the SDRAM quick test through program 206, and
// the sequence report of a whole bus pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/monitor/BenchRig.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/AsyncBusTests.h"
#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/InternalMemoryWorker.h"
#include "monitor/diagnostics/SdramTest.h"

using namespace monitor;

namespace {

using monitor_bench::TheRig;

// Progress goes nowhere: the figures are the tests' own.
struct NoSink final : TestProgressSink {
  void Post(uintptr_t, intptr_t) override {}
};

CBoardDevice& Device() { return monitor_bench::TestDevice(); }

void BM_InternalMemory(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  MemTestContext context;
  NoSink sink;
  for (auto _ : state) {
    context.Clear();
    context.stopEvent = false;
    context.device = &Device();
    context.mode = static_cast<uint32_t>(state.range(0));
    RunInternalMemoryTest(context, sink);
    if (context.errorCount.load() != 0) return state.SkipWithError("errors on a sound board");
  }
}
BENCHMARK(BM_InternalMemory)->Arg(kMemQuick)->Arg(kMemFull)->Unit(benchmark::kMillisecond)->UseRealTime();

// One single pass of an asynchronous bus test: FPGA1 (mode 1) or ISL5216 #1 (mode 5).
void BM_BusPass(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  auto context = std::make_unique<TestContext>();
  NoSink sink;
  PendingCounter pending{0};
  const auto mode = static_cast<uint32_t>(state.range(0));
  auto test = MakeAsyncBusTest(Device(), mode);
  for (auto _ : state) {
    context->Clear();
    context->device = &Device();
    context->mode = mode;
    context->wordCount = kTestWords;
    RunHostTest(*context, *test, sink, pending);
    if (context->errorCount != 0) return state.SkipWithError("errors on a sound board");
  }
}
BENCHMARK(BM_BusPass)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Program 206's quick test of the whole SDRAM, polled as the page polls it
// (a finer cadence, so the figure is the program's and not the timer's).
void BM_SdramQuick(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  for (auto _ : state) {
    SdramTest test(Device());
    if (!test.Start(kSdramQuick, false)) return state.SkipWithError("program 206 did not start");
    SdramPoll poll;
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      poll = test.Poll();
    } while (poll.percent < 100 && !poll.stalled);
    test.End(nullptr);
    if (poll.errors != 0) return state.SkipWithError("errors on a sound board");
  }
}
BENCHMARK(BM_SdramQuick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The sequence report of a 65536-word pass with 100 failing words.
void BM_SequenceReport(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "kestrel_bench_reports";
  CTestReport report(folder.string());
  std::vector<uint32_t> readBack(kTestWords), failList;
  for (uint32_t j = 0; j < kTestWords; ++j) readBack[j] = j % 655 == 0 ? j ^ 0x10 : j;
  for (uint32_t j = 0; j < kTestWords && failList.size() < kFailListSize; j += 655) failList.push_back(j);
  for (auto _ : state)
    if (!report.WriteSequenceReport("Тестирование асинхронного интерфейса ПЛИС1", readBack, failList, 101, 0))
      return state.SkipWithError("report not written");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SequenceReport)->Unit(benchmark::kMillisecond);

}  // namespace
