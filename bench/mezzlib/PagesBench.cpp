// What the pages cost a host: making every page window of a module with four
// chips, and showing one page of each kind (decode from the stored image and
// paint). Offscreen, with callbacks that only count.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdint>

#include "common/CSAPrefsSubDlg.h"
#include "mezzlib/vornex.h"

namespace {

constexpr int32_t kModule = 1;

int32_t AnswerRead(int32_t address, uint16_t* value) {
  *value = address == 0xFC ? 0x0303 : 0;
  return 0;
}

int32_t AnswerWrite(int32_t, int32_t) { return 0; }

QApplication& App() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_mezzlib";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

void CreatePagesFourChips(benchmark::State& state) {
  App();
  VORNEX_Init(kModule, &AnswerRead, &AnswerWrite);
  VORNEX_ConfigLoadResource(kModule, 211);
  QWidget host;
  PageList* list = nullptr;
  for (auto _ : state) {
    VORNEX_CreatePages(kModule, &list, &host);
    state.PauseTiming();
    state.counters["pages"] = list ? list->count : 0;
    VORNEX_DestroyPages(kModule, &list);
    state.ResumeTiming();
  }
  VORNEX_Done(kModule);
}
BENCHMARK(CreatePagesFourChips)->Unit(benchmark::kMillisecond);

// The first nine entries of the list are one page of each kind: the module
// page, chip 0's chip, routing and detector pages, and channel 0's channel,
// input, filtering, AGC and output pages.
constexpr const char* kKindName[] = {"module", "chip", "routing", "detector", "channel",
                                     "input",  "filtering", "AGC", "output"};

void ShowPage(benchmark::State& state) {
  App();
  VORNEX_Init(kModule, &AnswerRead, &AnswerWrite);
  VORNEX_ConfigLoadResource(kModule, 211);
  QWidget host;
  host.resize(700, 400);
  host.show();
  PageList* list = nullptr;
  VORNEX_CreatePages(kModule, &list, &host);
  CSAPrefsSubDlg* page = list->entries[state.range(0)].page;
  state.SetLabel(kKindName[state.range(0)]);
  for (auto _ : state) {
    page->show();
    page->OnSetActive();
    benchmark::DoNotOptimize(page->grab());
    page->hide();
    page->OnKillActive();
  }
  VORNEX_DestroyPages(kModule, &list);
  VORNEX_Done(kModule);
}
BENCHMARK(ShowPage)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace
