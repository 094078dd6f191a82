// The console's calls on one open session, as the Python module makes them:
// one DSP word, a 16 MiB bus-master read into SDRAM's bytes, and the
// `capture ddc` command of 16 DDC blocks. The Python benchmark
// (bench/python_bench.py) holds the module's calls to these figures.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "monitor/console/Console.h"
#include "monitor/console/DmaRun.h"
#include "monitor/console/MemoryAccess.h"
#include "monitor/console/Session.h"

namespace {

constexpr uint32_t kInternal = 0x00030000;
constexpr uint32_t kSdram = 0x80000000;
constexpr size_t kDmaBytes = 16 << 20;

console::Session& TheSession() {
  static std::atomic<bool> never{false};
  static auto* session = new console::Session(0, monitor::LibraryFiles{}, never, nullptr);
  session->Device();
  return *session;
}

void BM_ReadOneWord(benchmark::State& state) {
  console::Session& session = TheSession();
  for (auto _ : state) benchmark::DoNotOptimize(console::ReadValues(session, kInternal, 1));
}
BENCHMARK(BM_ReadOneWord);

void BM_DmaRead16MiB(benchmark::State& state) {
  console::Session& session = TheSession();
  for (auto _ : state)
    benchmark::DoNotOptimize(console::RunDmaTransfer(session, monitor::DmaTransfer::Direction::kFromDsp, kSdram,
                                                     std::vector<uint8_t>(kDmaBytes)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDmaBytes));
}
BENCHMARK(BM_DmaRead16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureDdcCommand(benchmark::State& state) {
  console::Session& session = TheSession();
  console::RunCommand({"module", "load-resource", "211"}, session);
  for (auto _ : state) benchmark::DoNotOptimize(console::RunCommand({"capture", "ddc"}, session));
}
BENCHMARK(BM_CaptureDdcCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
