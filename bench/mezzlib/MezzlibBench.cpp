// What the library itself costs per operation, with callbacks that only count:
// on the board every callback is a bus access, which dominates.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "mezzlib/FilterChain.h"
#include "mezzlib/vornex.h"

namespace {

// Counts every read and write callback the library makes; the timed benchmarks reset it so
// counters are per operation.
uint64_t g_accesses = 0;

int32_t CountRead(int32_t address, uint16_t* value) {
  ++g_accesses;
  *value = address == 0xFC ? 0x0303 : 0;
  return 0;
}

int32_t CountWrite(int32_t, int32_t) {
  ++g_accesses;
  return 0;
}

void ModuleLoadFromResource(benchmark::State& state) {
  VORNEX_Init(0, &CountRead, &CountWrite);
  g_accesses = 0;
  for (auto _ : state) benchmark::DoNotOptimize(VORNEX_ConfigLoadResource(0, 211));
  // Total callbacks divided by iterations: for example, 4,000 callbacks over 100 loads gives 40
  // per load.
  state.counters["callbacks/load"] = static_cast<double>(g_accesses) / static_cast<double>(state.iterations());
  VORNEX_Done(0);
}
BENCHMARK(ModuleLoadFromResource);

void ChannelLoad(benchmark::State& state) {
  VORNEX_Init(0, &CountRead, &CountWrite);
  ChannelConfig channel{};
  for (auto _ : state) benchmark::DoNotOptimize(VORNEX_Filter_ConfigLoad(0, 1, 2, &channel));
  VORNEX_Done(0);
}
BENCHMARK(ChannelLoad);

// Calls EncodeFilterChain directly without VORNEX_Init, so only the encoding is timed. Two stages
// decimate by 5 and 4, with the resampler and interpolator on.
void FilterProgramGeneration(benchmark::State& state) {
  ChannelConfig channel{};
  channel.control[0x02] = 79;
  vornex::FilterChainSettings s;
  s.stageOn[0] = s.stageOn[1] = true;
  s.stageDecimation[0] = 5;
  s.stageDecimation[1] = 4;
  s.resamplerOn = true;
  s.resamplerClock = 20000;
  s.interpolatorOn = true;
  s.interpolatorKind = 1;
  for (auto _ : state) {
    vornex::EncodeFilterChain(&channel, 80000000, s);
    benchmark::DoNotOptimize(channel);
  }
}
BENCHMARK(FilterProgramGeneration);

}  // namespace
