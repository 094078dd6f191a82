/*
 * Drives a live signal graph from a DSP program. Activation loads and starts the program and the
 * tick timer. Each tick copies every enabled trace's block into the graph and, unless a request is
 * still pending, sends the next request. The display mode picks settings from DisplaySettingsFor:
 * ranges, zoom tables, formats, averaging and, when they carry one, the placement that shifts
 * traces in spectrum mode. Device and program failures are two flags: the latest one still holding
 * is shown on the status line, while a message box appears at most once per page. Keys go to the
 * graph first, then to F7/F8 and OnPageKey.
 */
#include "monitor/pages/CSignalPage.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <array>
#include <string>

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/signal/CGraphCtrl.h"
#include "platform/os/Sync.h"
#include "platform/ui/StringTable.h"

namespace monitor {

namespace {

constexpr uint32_t kStartText = 12810;
constexpr uint32_t kStopText = 12811;
constexpr uint32_t kDspAddressZero = 0;

// Resize rules, in percent of the page's growth: left, top, width, height.
struct ResizeRule {
  int left, top, width, height;
};
// Percent of growth: the graph takes all of it, so growing the page by 40x20 pixels adds 40 to its
// width and 20 to its height.
constexpr ResizeRule kGraphRule{0, 0, 100, 100};
constexpr ResizeRule kBoxRule{0, 100, 0, 0};
// Corner controls move right and down by the full growth and keep their size; trace boxes only
// move down; the status line moves down and widens.
constexpr ResizeRule kCornerRule{100, 100, 0, 0};
constexpr ResizeRule kStatusRule{0, 100, 100, 0};

// When the format string cannot be loaded, three decimals are used.
std::string FormatString(uint32_t id) { return os::LoadString(os::ExecutableModule(), id).value_or("%.3f"); }

// The first line of a message: what fits a status line.
std::string FirstLine(uint32_t id) {
  const std::string text = os::LoadString(os::ExecutableModule(), id).value_or(std::to_string(id));
  // For a single-line text find gives npos and substr keeps it all; an unloadable message shows
  // its number instead.
  return text.substr(0, text.find('\n'));
}

}  // namespace

CSignalPage::CSignalPage(uint32_t templateId, SignalKind kind, bool clockVariant, uint32_t timerId)
    : CMonitorPage(templateId), m_bClockVariant(clockVariant), m_timerId(timerId), m_acquisition(kind) {}

CSignalPage::~CSignalPage() = default;


bool CSignalPage::OnInitDialog() {
  m_pGraph = new CGraphCtrl(this);
  SubclassItem(kGraph, m_pGraph);
  m_resize.Create(this);
  auto add = [this](uint32_t id, const ResizeRule& r) {
    if (QWidget* w = Item(id)) m_resize.Add(w, r.left, r.top, r.width, r.height);
  };
  add(kGraph, kGraphRule);
  add(kStatusLine, kStatusRule);
  // There is one box per trace, with consecutive ids from kFirstBox.
  for (int k = 0; k < Traces(); ++k) add(BoxId(k), kBoxRule);
  for (uint32_t id : {kOscilloscope, kSpectrum, kStart}) add(id, kCornerRule);
  InitTraceBoxes();
  m_pGraph->SetGridMode(1, false);
  CheckItem(kOscilloscope, true);
  CheckItem(kSpectrum, false);
  // With no device yet, SetDisplayMode uses configuration 0.
  SetDisplayMode(static_cast<int>(DisplayMode::Oscilloscope));
  SetItemText(kStart, ui::LoadText(os::ExecutableModule(), kStartText));
  return true;
}

int32_t CSignalPage::PrepareBoard() { return S_OK; }

int32_t CSignalPage::LeaveBoard() { return S_OK; }

bool CSignalPage::OnPageKey(int) { return false; }

void CSignalPage::OnSetActive() {
  if (!m_pDevice || !m_pGraph) return;
  const int32_t prepared = PrepareBoard();
  const int32_t unmapped = m_pDevice->UnmapWindow();
  const int32_t loaded = m_pDevice->LoadProgramResource(m_acquisition.Program().image, 1);
  const int32_t mapped = m_pDevice->MapWindow(kDspAddressZero);
  // All four steps run even after one fails; any negative status sets the device failure, and all
  // succeeding clears it.
  SetFailing(kDeviceMessage, prepared < 0 || unmapped < 0 || loaded < 0 || mapped < 0);
  StartSignalProgram(*m_pDevice, m_acquisition.Program());
  // Forgetting the last request makes the first tick after activation send one at once.
  m_requestSentMs.reset();
  m_pGraph->InstallKeyHook();
  SetRunning(true);
}

void CSignalPage::OnKillActive() {
  if (!m_pGraph) return;
  m_pGraph->RemoveKeyHook();
  SetRunning(false);
  if (!m_pDevice) return;
  // Leaving can only set the device failure, never clear it.
  const int32_t left = LeaveBoard();
  const int32_t unmapped = m_pDevice->UnmapWindow();
  if (left < 0 || unmapped < 0) SetFailing(kDeviceMessage, true);
}

void CSignalPage::SetRunning(bool running) {
  m_bRunning = running;
  SetItemText(kStart, ui::LoadText(os::ExecutableModule(), running ? kStopText : kStartText));
  if (running) SetTimer(m_timerId, kTickMs);
  else KillTimer(m_timerId);
}

void CSignalPage::OnTimer(uint32_t id) {
  if (id == m_timerId) return AcquisitionTick();
  CMonitorPage::OnTimer(id);
}

// A request counts from when it went out, on the board's clock: a tick that
// comes late (the window was busy, say with a spectrum) and so right after
// the last request neither judges it nor asks again; the program has a whole
// tick to answer, as on a board, however the window's ticks piled up.
bool CSignalPage::RequestPending() const {
  // Example with kTickMs 100: a request sent at tick 5000 and unanswered is pending at 5060 and no
  // longer at 5100.
  return m_requestSentMs && !SignalBlocksAnswered(*m_pDevice, m_acquisition.Program()) &&
         os::GetTickCount() - *m_requestSentMs < static_cast<uint32_t>(kTickMs);
}

void CSignalPage::AcquisitionTick() {
  if (!m_pDevice || !m_pGraph) return;
  const bool pending = RequestPending();
  // The program's error is judged only when no request is pending, so an answer still on its way
  // is not taken as a failure.
  if (!pending) SetFailing(kProgramMessage, SignalProgramError(*m_pDevice, m_acquisition.Program()));
  FeedGraph();
  m_pGraph->AdvanceBusyPhase(false);
  m_pGraph->update();
  // While a request is pending the graph still gets the blocks as they stand, but no new request
  // goes out.
  if (pending) return;
  RequestSignalBlocks(*m_pDevice, m_acquisition.Program());
  m_requestSentMs = os::GetTickCount();
}

void CSignalPage::FeedGraph() {
  const auto points = static_cast<ptrdiff_t>(m_pGraph->PointCount());
  // m_shown is reused for each trace and sized to the graph's point count, which is what AddData
  // reads.
  m_shown.resize(static_cast<size_t>(points));
  for (int k = 0; k < Traces(); ++k) {
    if (!m_pGraph->ChannelEnabled(k)) continue;
    const auto values = m_acquisition.Capture(*m_pDevice, k, m_mode, m_placement.reversed);
    // A block that cannot be read, or fewer values than the graph takes, is left out.
    if (values.size() < static_cast<size_t>(m_placement.startOffset + points)) continue;
    // Only spectrum mode shifts a trace, by its channel's offset modulo 4. For example, with
    // startOffset 10, offset 5, 256 points and a 266-value block, values 15..265 are shown and the
    // last five points take the Y floor.
    const int moved = m_mode == DisplayMode::Spectrum ? m_placement.channelOffsets[k % 4] : 0;
    const ptrdiff_t first = m_placement.startOffset + moved;
    // A trace moved along the band shows nothing (the floor) where its block ends.
    for (ptrdiff_t p = 0; p < points; ++p) {
      const ptrdiff_t i = first + p;
      m_shown[static_cast<size_t>(p)] =
          i >= 0 && i < static_cast<ptrdiff_t>(values.size()) ? values[static_cast<size_t>(i)]
                                                              : static_cast<int16_t>(m_pGraph->FullY().min);
    }
    m_pGraph->AddData(k, m_shown.data(), false);
  }
}

void CSignalPage::SetDisplayMode(int mode) {
  // Any value but spectrum's means oscilloscope.
  m_mode = mode == static_cast<int>(DisplayMode::Spectrum) ? DisplayMode::Spectrum : DisplayMode::Oscilloscope;
  const int32_t configuration = m_pDevice ? m_pDevice->m_configuration : 0;
  const DisplaySettings settings = DisplaySettingsFor(Kind(), m_bClockVariant, m_mode, configuration);
  // Settings without a placement keep the previous one.
  if (settings.setsPlacement) m_placement = settings.placement;
  if (m_pGraph) ApplySettings(settings);
}

void CSignalPage::ApplySettings(const DisplaySettings& s) {
  CGraphCtrl& g = *m_pGraph;
  g.SetGridMode(s.grid, false);
  g.SetXZoomTable(s.xZoom.data(), static_cast<int>(s.xZoom.size()));
  g.SetYZoomTable(s.yZoom.data(), static_cast<int>(s.yZoom.size()));
  g.SetXRange(s.x.min, s.x.max, s.x.divisor, false);
  g.SetPointCount(s.points, false);
  g.SetYRange(s.y.min, s.y.max, s.y.divisor, false);
  g.SetNaming(s.letters, false);
  std::array<std::string, kFormatCount> f;
  // Formats are consecutive string resources: entry i is string s.formats plus i.
  for (int i = 0; i < kFormatCount; ++i) f[i] = FormatString(s.formats + static_cast<uint32_t>(i));
  // The same X and Y formats serve both marker pairs.
  g.SetMarkerFormats(f[kMarkerXFormat].c_str(), f[kMarkerYFormat].c_str(), f[kMarkerXFormat].c_str(),
                     f[kMarkerYFormat].c_str(), false);
  g.SetAxisFormats(f[kAxisXFormat].c_str(), f[kXPerDivFormat].c_str(), f[kAxisYFormat].c_str(),
                   f[kYPerDivFormat].c_str(), false);
  for (int k = 0; k < Traces(); ++k) g.SetAveraging(k, s.averaging, false);
  g.update();
}

void CSignalPage::SwitchMode() {
  const bool spectrum = m_mode != DisplayMode::Spectrum;
  CheckItem(kOscilloscope, !spectrum);
  CheckItem(kSpectrum, spectrum);
  SetDisplayMode(static_cast<int>(spectrum ? DisplayMode::Spectrum : DisplayMode::Oscilloscope));
}

void CSignalPage::TakeModeFromRadios() {
  SetDisplayMode(static_cast<int>(IsItemChecked(kSpectrum) ? DisplayMode::Spectrum : DisplayMode::Oscilloscope));
}

void CSignalPage::ApplyTraceBoxes() {
  // Through EnableChannel, so that a marker never stays on a hidden trace.
  for (int k = 0; k < Traces(); ++k) m_pGraph->EnableChannel(k, IsItemChecked(BoxId(k)), false);
  m_pGraph->update();
}

void CSignalPage::OnCommand(uint32_t id, int code) {
  // Until OnInitDialog has created the graph, every command goes to the base page.
  if (code != ui::kClicked || !m_pGraph) return CMonitorPage::OnCommand(id, code);
  if (id == kStart) return SetRunning(!m_bRunning);
  if (id == kOscilloscope || id == kSpectrum) return TakeModeFromRadios();
  // Box ids run from kFirstBox up to, but not including, BoxId(Traces()), so this range test
  // matches any trace box.
  if (id >= kFirstBox && id < BoxId(Traces())) return ApplyTraceBoxes();
  CMonitorPage::OnCommand(id, code);
}

bool CSignalPage::PreTranslateKey(QKeyEvent& key, QWidget* target) {
  const bool down = key.type() == QEvent::KeyPress;
  // The graph is offered every key, up or down, first; only key-downs it leaves reach F7, F8 and
  // OnPageKey.
  if (m_pGraph && m_pGraph->OfferKey(key.key(), down)) return true;
  if (down && m_pGraph) {
    switch (key.key()) {
      case Qt::Key_F7: SwitchMode(); return true;
      case Qt::Key_F8: SetRunning(!m_bRunning); return true;
      default:
        if (OnPageKey(key.key())) return true;
    }
  }
  return CMonitorPage::PreTranslateKey(key, target);
}

void CSignalPage::SetFailing(uint32_t id, bool failing) {
  bool& flag = id == kDeviceMessage ? m_deviceFailing : m_programFailing;
  // m_latestFailure changes only when a flag goes from clear to set, so a failure repeated on
  // every tick does not take the line from the other one.
  if (failing && !flag) m_latestFailure = id;
  flag = failing;
  ShowStatusLine();
  // Every failing call asks for the box, but ReportOnce lets only the first one through.
  if (failing) ReportOnce(id);
}

void CSignalPage::ShowStatusLine() {
  const bool latestHolds = m_latestFailure == kDeviceMessage ? m_deviceFailing : m_programFailing;
  // Priority goes to the latest failure while it holds, then device, then program. For example,
  // the device fails, then the program fails, then the device clears: the program message shows.
  const uint32_t shown = latestHolds        ? m_latestFailure
                         : m_deviceFailing  ? kDeviceMessage
                         : m_programFailing ? kProgramMessage
                                            : 0;
  SetItemText(kStatusLine, shown ? QString::fromStdString(FirstLine(shown)) : QString());
}

void CSignalPage::ReportOnce(uint32_t id) {
  if (m_bErrorReported) return;
  // Set first: a message box runs the event loop, and the tick with it.
  m_bErrorReported = true;
  ui::MessageBoxString(this, os::ExecutableModule(), id, ui::kMbOk | ui::kMbIconStop);
}

}  // namespace monitor
