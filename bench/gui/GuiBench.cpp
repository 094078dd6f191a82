// Speed of the signal display: one graph repaint, and one tick's worth of spectra.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <numbers>
#include <vector>

#include "monitor/signal/CGraphLayout.h"
#include "monitor/signal/CGraphModel.h"
#include "monitor/signal/CGraphPainter.h"
#include "platform/dsp/AdcSpectrum.h"
#include "platform/dsp/FilterSpectrum.h"

using namespace monitor;

namespace {

using std::numbers::pi;

// Makes the one QApplication on first call and keeps it for the process. The offscreen platform is
// set before construction so no display is needed. argc and argv are static because QApplication
// holds on to them.
QApplication& App() {
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "bench_gui";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// 16 traces of N points, both markers on, into an 800 x 600 image.
void BM_GraphRepaint(benchmark::State& state) {
  // Called only so that a QApplication exists before the painter and its font metrics are built.
  App();
  const int n = static_cast<int>(state.range(0));
  CGraphModel model;
  model.SetPointCount(n, false);
  model.SetChannelMask(0xFFFF, false);
  std::vector<int16_t> block(n);
  for (int k = 0; k < 16; ++k) {
    // Trace k has k+1 cycles across the n points with a phase of k radians. For example, k=0 and
    // n=1024 gives one full cycle peaking at 9000, well inside int16_t.
    for (int i = 0; i < n; ++i) block[i] = static_cast<int16_t>(9000 * std::sin(2 * pi * (k + 1) * i / n + k));
    model.AddData(k, block.data(), false);
  }
  model.ToggleMarker(0, false);
  model.ToggleMarker(1, false);
  CGraphPainter painter;
  const CGraphLayout layout(QSize(800, 600), QFontMetrics(painter.LabelFont()));
  QImage image;
  for (auto _ : state) {
    CGraphHits hits = painter.Paint(image, model, layout, true);
    benchmark::DoNotOptimize(hits);
  }
}
// Each Arg becomes n, the point count of every trace.
BENCHMARK(BM_GraphRepaint)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// One acquisition tick of the filter page: 16 blocks of 1024 complex samples.
void BM_FilterSpectrum16(benchmark::State& state) {
  dsp::FilterSpectrum spectrum;
  // Each block holds 2048 int16_t values, carrying the tick's 1024 complex samples.
  std::vector<std::vector<int16_t>> blocks(16, std::vector<int16_t>(2048));
  unsigned seed = 7;
  for (auto& b : blocks)
    for (auto& v : b) {
      // Linear congruential step seeded with 7, so every run sees the same noise; the high 16 bits
      // become the sample.
      seed = seed * 1103515245u + 12345u;
      v = static_cast<int16_t>(seed >> 16);
    }
  std::vector<int16_t> out(1024);
  for (auto _ : state) {
    for (const auto& b : blocks) spectrum.Compute(b.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FilterSpectrum16)->Unit(benchmark::kMicrosecond);

// One acquisition tick of the ADC page: 4 blocks of 2048 real samples.
void BM_AdcSpectrum4(benchmark::State& state) {
  dsp::AdcSpectrum spectrum;
  std::vector<int16_t> block(2048), out(1024);
  // 100.5 cycles over 2048 samples puts the tone between bins. An amplitude of 30000 stays within
  // int16_t. The same block is computed four times per iteration.
  for (int n = 0; n < 2048; ++n) block[n] = static_cast<int16_t>(30000 * std::sin(2 * pi * 100.5 * n / 2048));
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) spectrum.Compute(block.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_AdcSpectrum4)->Unit(benchmark::kMicrosecond);

}  // namespace
