/*
 * Builds the gallery's exhibits: the main dialog with its tree, title and one page filled with
 * sample values, a hex editor showing change marks and a selection, an oscilloscope with four sine
 * channels and two markers, and a spectrum of two noisy tones computed by dsp::AdcSpectrum. Each
 * builder returns a widget the caller owns, and BuildExhibits collects them under short names in a
 * fixed order. All sample data is generated here, the noise by a fixed-seed generator, so every
 * run shows the same pictures.
 */
#include <QTreeWidget>

#include <cmath>
#include <numbers>

#include "Gallery.h"
#include "common/CResizeCtrl.h"
#include "common/CSAPrefsStatic.h"
#include "common/CSAPrefsSubDlg.h"
#include "monitor/core/CHexEdit.h"
#include "monitor/signal/CGraphCtrl.h"
#include "platform/dsp/AdcSpectrum.h"
#include "platform/os/Strings.h"

namespace {

using std::numbers::pi;

// A string missing from the resources falls back to a three-decimal format, so the graph always
// gets a format.
std::string Text(uint32_t id) { return os::LoadString(os::ExecutableModule(), id).value_or("%.3f"); }

// The main window's layout rules: control id and its four percentages.
struct ResizeRule {
  uint32_t id;
  int left, top, width, height;
};
constexpr ResizeRule kMainRules[] = {{1012, 0, 0, 10, 100}, {1018, 10, 0, 90, 0}, {1007, 10, 0, 90, 100},
                                     {1008, 0, 0, 0, 100},  {1009, 0, 0, 0, 100}, {2000, 100, 100, 0, 0},
                                     {1, 100, 100, 0, 0},   {4, 100, 100, 0, 0},  {10100, 100, 100, 0, 0}};

class MainWindow : public ui::Dialog {
 public:
  MainWindow() : ui::Dialog(os::ExecutableModule(), 102) {}

 protected:
  bool OnInitDialog() override {
    auto* title = new CSAPrefsStatic;
    // The title control is subclassed before its font and text are set, so those calls reach the
    // new class.
    SubclassItem(1018, title);
    title->SetTitleFont("Verdana", 14, 700);
    title->SetTitle("Доступ к DSP");
    auto* tree = static_cast<QTreeWidget*>(Item(1012));
    for (const char* name : {"Доступ к DSP", "Управление DSP", "Режим PCI-master", "Мезонин VORNEX", "Сигнал АЦП",
                             "Сигнал фильтров", "Тестирование"})
      tree->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(name)}));
    // Selecting the first item matches the title text set above.
    tree->setCurrentItem(tree->topLevelItem(0));
    page_ = new CSAPrefsSubDlg(900, os::ExecutableModule());
    page_->Create(this);
    // The page fills placeholder control 1007 less a 2-pixel margin on each side.
    const QRect area = Item(1007)->geometry().adjusted(2, 2, -2, -2);
    page_->setGeometry(area);
    auto* hex = new monitor::CHexEdit;
    page_->SubclassItem(1009, hex);
    hex->SetAddressColumn(true);
    hex->SetAddressOffset(0x00010000);
    std::vector<uint32_t> words(64);
    // Word i is 0x1000 * i + 3 * i, e.g. word 2 is 0x2006, so neighbouring words differ visibly.
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint32_t>(0x1000 * i + i * 3);
    // The length is in bytes: 64 words of 4 bytes each give 256.
    hex->SetData(words.data(), words.size() * 4);
    // These texts echo the hex view's data: 0x00010000 is its address offset and 64 its word
    // count.
    page_->SetItemText(1065, "0x00010000");
    page_->SetItemText(1067, "0x00000000");
    page_->SetItemText(1068, "0x00010000");
    page_->SetItemText(1070, "64");
    page_->CheckItem(1250, true);
    resize_.Create(this);
    for (const ResizeRule& r : kMainRules) resize_.Add(Item(r.id), r.left, r.top, r.width, r.height);
    // The page gets its rule after the dialog's own controls, since it exists only once
    // OnInitDialog has created it.
    resize_.Add(page_, 10, 0, 90, 100);
    resize_.SetMinimumTrackingSize();
    return true;
  }

 private:
  CSAPrefsSubDlg* page_ = nullptr;
  CResizeCtrl resize_;
};

std::unique_ptr<QWidget> HexEditor() {
  auto hex = std::make_unique<monitor::CHexEdit>();
  hex->resize(520, 260);
  hex->SetElementSize(2);
  hex->SetAddressColumn(true);
  hex->SetAddressDigits(8);
  hex->EnableChangeMarks(true);
  std::vector<uint16_t> words(160);
  // Each word repeats its index in both bytes, i * 0x0101, so word 3 is 0x0303; with 160 words the
  // index never passes 255.
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i * 0x0101);
  // This first load holds the old values; only words 5 and 17 differ in the second.
  hex->SetData(words.data(), words.size() * 2);
  words[5] = 0xBEEF;
  words[17] = 0xCAFE;
  hex->SetData(words.data(), words.size() * 2);  // the two changed words are marked
  hex->Buffer().Select(8, 12);
  return hex;
}

void Formats(monitor::CGraphCtrl& g, uint32_t first) {
  // Six consecutive resource strings from `first`: the first two serve both marker pairs, the
  // other four the axes.
  const std::string f[6] = {Text(first), Text(first + 1), Text(first + 2), Text(first + 3), Text(first + 4),
                            Text(first + 5)};
  g.SetMarkerFormats(f[0].c_str(), f[1].c_str(), f[0].c_str(), f[1].c_str(), false);
  g.SetAxisFormats(f[2].c_str(), f[3].c_str(), f[4].c_str(), f[5].c_str(), false);
}

std::unique_ptr<QWidget> Oscilloscope() {
  auto g = std::make_unique<monitor::CGraphCtrl>();
  g->resize(800, 600);
  // The zoom steps descend, and each table's length must match the count passed with it, 8 and 5.
  const int xZoom[] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100};
  const int yZoom[] = {2000, 1000, 500, 200, 100};
  g->SetGridMode(2, false);
  g->SetXZoomTable(xZoom, 8);
  g->SetYZoomTable(yZoom, 5);
  g->SetXRange(0, 25000, 1, false);
  // 2001 points match the 2001-sample blocks added below.
  g->SetPointCount(2001, false);
  g->SetYRange(-10000, 10000, 100, false);
  g->SetNaming(true, false);
  Formats(*g, 12820);
  g->SetChannelMask(0xF, false);
  std::vector<int16_t> block(2001);
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 2001; ++i)
      block[i] = static_cast<int16_t>((7000 - 1500 * k) * std::sin(2 * pi * (i * (k + 1) / 500.0 + k * 0.4)));
    g->AddData(k, block.data(), false);
  }
  g->ToggleMarker(0, false);
  g->ToggleMarker(1, false);
  g->MoveMarker(0, 300, false);
  g->MoveMarker(1, -900, false);
  g->SetBusyPhase(5, false);
  return g;
}

std::unique_ptr<QWidget> Spectrum() {
  auto g = std::make_unique<monitor::CGraphCtrl>();
  g->resize(800, 600);
  const int xZoom[] = {10000, 5000, 2000, 1000, 500, 200, 100, 50};
  const int yZoom[] = {1000, 500, 200, 100};
  g->SetGridMode(1, false);
  g->SetXZoomTable(xZoom, 8);
  g->SetYZoomTable(yZoom, 4);
  g->SetXRange(0, 40000, 1, false);
  // 1024 points match the `out` block that each Compute call fills.
  g->SetPointCount(1024, false);
  g->SetYRange(-10000, 0, 1, false);
  Formats(*g, 12826);
  g->SetChannelMask(0x3, false);
  dsp::AdcSpectrum spectrum;
  std::vector<int16_t> x(2048), out(1024);
  unsigned seed = 1;
  for (int k = 0; k < 2; ++k) {
    for (int n = 0; n < 2048; ++n) {
      // A linear congruential step starting from seed 1, so the noise is the same on every run.
      seed = seed * 1103515245u + 12345u;
      // Bits 16 to 23 of the state, minus 128, give noise from -128 to 127.
      const double noise = static_cast<int>((seed >> 16) & 0xFF) - 128;
      // Tone k runs 150.3 + 200k cycles per 2048 samples, so 150.3 and then 350.3, neither a whole
      // number of cycles; 20000 plus at most 128 of noise stays inside int16.
      x[n] = static_cast<int16_t>(20000 * std::sin(2 * pi * (150.3 + 200 * k) * n / 2048) + noise);
    }
    spectrum.Compute(x.data(), out.data());
    g->AddData(k, out.data(), false);
  }
  g->ToggleMarker(0, false);
  g->MoveMarker(0, 150, false);
  return g;
}

}  // namespace

std::vector<Exhibit> BuildExhibits() {
  std::vector<Exhibit> exhibits;
  auto main = std::make_unique<MainWindow>();
  // Only the dialog needs an explicit Create; the other builders return finished widgets.
  main->Create(nullptr);
  exhibits.push_back({"page", std::move(main)});
  exhibits.push_back({"hexedit", HexEditor()});
  exhibits.push_back({"graph", Oscilloscope()});
  exhibits.push_back({"spectrum", Spectrum()});
  return exhibits;
}
