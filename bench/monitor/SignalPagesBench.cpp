// One acquisition tick of the filter page in spectrum mode with all sixteen
// traces on: sixteen blocks read through the memory window, sixteen spectra,
// the averaging, and the graph repainted at 800 x 600. The blocks are noise
// written into DSP memory once; the DSP is held so that only the page works.
// The CPU column is the user-interface thread's time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/monitor/BenchRig.h"
#include "bench/monitor/ShownPage.h"
#include "monitor/pages/CFilterSignalPage.h"
#include "monitor/signal/CGraphCtrl.h"
#include "sim/ProgramSignature.h"

using namespace monitor;

namespace {

using monitor_bench::ShownPage;
using monitor_bench::TheRig;

constexpr QSize kGraphSize(800, 600);
constexpr uint32_t kFilterBlocks = 0x00020000;
constexpr int kTraces = 16;

void WriteNoiseBlocks(sim::DspBus& dsp) {
  std::mt19937 random(1);
  std::normal_distribution<double> normal(0.0, 2000.0);
  std::vector<int16_t> block(2048);
  for (int k = 0; k < kTraces; ++k) {
    for (auto& v : block) v = static_cast<int16_t>(normal(random));
    dsp.WriteBlock(kFilterBlocks + 0x1000 * static_cast<uint32_t>(k), block.data(), block.size() * 2, false);
  }
}

void BM_FilterSpectrumTick(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  ShownPage<CFilterSignalPage> shown(device, QSize(900, 700), false);
  if (!shown.ok) return state.SkipWithError("no page");
  CFilterSignalPage& page = shown.page;
  // The page grown so that the graph is 800 x 600.
  const QSize margin = page.size() - page.Graph()->size();
  shown.host.resize(kGraphSize + margin);
  page.resize(kGraphSize + margin);
  if (page.Graph()->size() != kGraphSize) return state.SkipWithError("graph not 800 x 600");
  shown.Click(CSignalPage::kStart);  // the timer off: the loop ticks
  shown.Click(CSignalPage::kSpectrum);
  device.HoldDsp();
  sim::DspBus& dsp = TheRig().board.GetDspBus();
  for (uint32_t i = 0; i < 4; ++i) dsp.Write(sim::kProgramSignatureAddress + 4 * i, bus::Width::Word, 0);
  WriteNoiseBlocks(dsp);
  if (page.Graph()->ChannelMask() != 0xFFFF) return state.SkipWithError("not all four chips found");
  for (auto _ : state) {
    page.AcquisitionTick();
    page.Graph()->repaint();
  }
  // The noise blocks lie far below 0 dB: a zero means nothing was read.
  if (page.Graph()->PointY(kTraces - 1, 512) == 0) state.SkipWithError("no spectrum shown");
}
BENCHMARK(BM_FilterSpectrumTick)->Unit(benchmark::kMillisecond);

}  // namespace
