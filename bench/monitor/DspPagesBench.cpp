// The DSP pages on a board of the board model: a block of 0x40000 words read
// through the memory window into the hex editor, and the same block by
// bus-master DMA through the PCI-master page.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vector>

#include "bench/monitor/BenchRig.h"
#include "bench/monitor/ShownPage.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CHexEdit.h"
#include "monitor/pages/CDspAccessPage.h"
#include "monitor/pages/CPciMasterPage.h"

using namespace monitor;

namespace {

using monitor_bench::ShownPage;
using monitor_bench::TheRig;

constexpr char kFullLength[] = "262144";  // 0x40000 words

// Parse the fields, 0x40000 reads through the window, load the editor, paint it.
void BM_BlockReadIntoHexEditor(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  ShownPage<CDspAccessPage> shown(device);
  if (!shown.ok) return state.SkipWithError("no page");
  shown.page.SetItemText(CDspAccessPage::kBlockAddress, "0x00000000");
  shown.page.SetItemText(CDspAccessPage::kLength, kFullLength);
  shown.page.CheckItem(CDspAccessPage::kIncrement, true);
  for (auto _ : state) {
    shown.Click(CDspAccessPage::kBlockRead);
    shown.page.HexEditor()->viewport()->repaint();
  }
  if (shown.page.HexEditor()->Buffer().ElementCount() != 0x40000) state.SkipWithError("short block");
}
BENCHMARK(BM_BlockReadIntoHexEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

// DMA Read of 0x40000 words through the page: the click, the transfer on its
// worker, the posted end, the editor loaded.
void BM_DmaReadThroughPage(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  ShownPage<CPciMasterPage> shown(device);
  if (!shown.ok || !shown.page.SetupSucceeded()) return state.SkipWithError("no page");
  shown.page.SetItemText(CDspAccessPage::kBlockAddress, "0x00000000");
  shown.page.SetItemText(CDspAccessPage::kLength, kFullLength);
  for (auto _ : state) {
    shown.Click(CPciMasterPage::kDmaRead);
    while (shown.page.TransferRunning() || !shown.page.IsItemEnabled(CPciMasterPage::kDmaRead))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (shown.page.HexEditor()->Buffer().ElementCount() != 0x40000) state.SkipWithError("short block");
}
BENCHMARK(BM_DmaReadThroughPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same transfer by the library alone, on this thread.
void BM_DmaReadLibraryAlone(benchmark::State& state) {
  if (!TheRig().ok) return state.SkipWithError("no board");
  CBoardDevice device(0);
  std::vector<uint8_t> buffer(0x40000 * 4);
  for (auto _ : state)
    device.DmaRead(0, static_cast<uint32_t>(buffer.size()), 1, buffer.data());
}
BENCHMARK(BM_DmaReadLibraryAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
