// The monitor's start-up and its program loader, on a board of the board
// model behind the driver, with both libraries bound by name as the program
// binds them.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <string>

#include "common/Status.h"
#include "monitor/app/CKESTREL_monitorDlg.h"
#include "monitor/app/CMonitorApp.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/ProgramImage.h"
#include "platform/os/Resources.h"
#include "bench/monitor/BenchRig.h"

using namespace monitor;

namespace {

using monitor_bench::TheRig;

// The board configuration alone, as start-up runs it: the yardstick.
void BM_InitDeviceAlone(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  for (auto _ : state)
    if (device.InitDevice() != S_OK) return state.SkipWithError("configuration failed");
}
BENCHMARK(BM_InitDeviceAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(16);

// From nothing to the first page on screen: binding, open, the checks,
// InitDevice, the page list with four chips' pages, the tree, page 0 shown.
void BM_StartUpToFirstPage(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  for (auto _ : state) {
    auto window = std::make_unique<CKESTREL_monitorDlg>();
    CMonitorApp app({});
    if (!app.StartUp(*window) || !window->Create(nullptr)) return state.SkipWithError("start-up failed");
    window->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    window->CloseWindow();
    window->DestroyWindow();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(16);

// One built-in image: parse, 65537 words through the window, start.
void BM_LoadBuiltInImage(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  for (auto _ : state)
    if (device.LoadProgramResource(203, 1) != S_OK) return state.SkipWithError(device.LastProgramError().c_str());
}
BENCHMARK(BM_LoadBuiltInImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its parts: the text alone, and the window writes alone.
void BM_ParseBuiltInImage(benchmark::State& state) {
  os::Resource r;
  if (!os::FindResource(os::ExecutableModule(), "PROGRAM", 203, &r)) return state.SkipWithError("no image");
  for (auto _ : state)
    benchmark::DoNotOptimize(monitor::ParseProgramText({static_cast<const char*>(r.data), r.size}, nullptr));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.size));
}
BENCHMARK(BM_ParseBuiltInImage)->Unit(benchmark::kMicrosecond);

void BM_WriteProgramWords(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  std::vector<uint32_t> image(monitor::kProgramImageWords, 0x01020304);
  for (auto _ : state)
    if (device.WriteProgram(image.data(), 0x40000, 0) != S_OK) return state.SkipWithError("write failed");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 65537));
}
BENCHMARK(BM_WriteProgramWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
