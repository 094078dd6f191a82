/*
 * Implements a DSP control page that loads a checked program file, holds and interrupts the DSP,
 * lights a lamp on DSP interrupts and polls four counter words. While the page is shown, the
 * window is mapped at 0, the interrupt callback is installed and a 100 ms timer reads the
 * counters; hiding the page undoes these steps. The callback reaches the page only through the
 * process-wide pointer set by the constructor, and it hands work over by posting
 * kInterruptArrived. The demonstration controls are visible only once a program has loaded from a
 * path containing one of the sample names.
 */
#include "monitor/pages/CDspControlPage.h"

#include <QLineEdit>

#include <array>
#include <mutex>

#include "common/CLed.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CHexEdit.h"
#include "monitor/core/ProgramFileCheck.h"
#include "platform/ui/StringTable.h"

namespace monitor {

namespace {

constexpr uint32_t kStartText = 12800;
constexpr uint32_t kInterruptText = 12801;
constexpr uint32_t kProgramFilter = 12802;
constexpr uint32_t kNotAProgramMessage = 10010;
constexpr uint32_t kLoadFailedMessage = 10011;
constexpr char kDefaultExtension[] = "a0";
// A path matches when it contains one of these names anywhere, not only as the file name.
constexpr std::array<const char*, 3> kDemonstrationNames = {"sample1.a0", "sample2.a0", "sample3.a0"};

// The one page the interrupt callback reaches, guarded by its lock.
std::mutex gPageLock;
// Holds the most recently constructed page; a destructor clears it only if it still points at that
// page.
CDspControlPage* gPage = nullptr;

}  // namespace

CDspControlPage::CDspControlPage() : CMonitorPage(kTemplateId) {
  std::lock_guard guard(gPageLock);
  gPage = this;
}

CDspControlPage::~CDspControlPage() {
  std::lock_guard guard(gPageLock);
  if (gPage == this) gPage = nullptr;
}

int32_t CDspControlPage::InterruptCallback(int32_t, int32_t) {
  // Under the lock: the destructor cannot clear the pointer halfway. The post
  // goes by handle, so it fails harmlessly for a window that is gone.
  std::lock_guard guard(gPageLock);
  if (gPage) ui::PostMessage(gPage->Handle(), kInterruptArrived, 0, 0);
  return 0;
}

bool CDspControlPage::OnInitDialog() {
  m_pLed = new CLed(os::ExecutableModule(), this);
  SubclassItem(kLed, m_pLed);
  m_pLed->SetLed(CLed::kRoundGreen, CLed::kDark);
  SetStartLabel(kStartText);
  // Load stays disabled until a program path has been chosen.
  EnableItem(kLoad, !m_path.empty());
  m_pCounters = new CHexEdit(this);
  SubclassItem(kCounters, m_pCounters);
  m_pCounters->SetReadOnly(true);
  m_pCounters->SetAddressColumn(true);
  m_pCounters->SetElementSize(4);
  m_pCounters->SetAddressOffset(kCountersAddress);
  // The counters editor is read-only and numbers its four words from kCountersAddress.
  m_pCounters->SetData(m_counters, sizeof m_counters);
  UpdateDemonstration();
  return true;
}

void CDspControlPage::OnSetActive() {
  if (!m_pDevice) return;
  m_pDevice->UnmapWindow();
  m_pDevice->MapWindow(0);
  // The handler goes in after the window is mapped, and OnKillActive removes it before the unmap.
  m_pDevice->InstallInterruptHandler(&InterruptCallback);
  SetTimer(kCounterTimer, kCounterPeriodMs);
}

void CDspControlPage::OnKillActive() {
  if (!m_pDevice) return;
  m_pDevice->InstallInterruptHandler(nullptr);
  KillTimer(kCounterTimer);
  m_pDevice->UnmapWindow();
}

void CDspControlPage::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked) return CMonitorPage::OnCommand(id, code);
  switch (id) {
    case kChoose: return OnChoose();
    case kLoad: return OnLoad();
    case kReset: return OnReset();
    case kStart: return OnStartButton();
    default: return CMonitorPage::OnCommand(id, code);
  }
}

void CDspControlPage::OnTimer(uint32_t id) {
  if (id == kCounterTimer) {
    ReadCounters();
  } else if (id == kLedTimer) {
    // The lamp timer fires once: it darkens the lamp and kills itself.
    m_pLed->SetLed(CLed::kRoundGreen, CLed::kDark);
    KillTimer(kLedTimer);
  } else {
    CMonitorPage::OnTimer(id);
  }
}

void CDspControlPage::OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) {
  if (message == kInterruptArrived) return OnInterrupt();
  CMonitorPage::OnMessage(message, wParam, lParam);
}

void CDspControlPage::OnInterrupt() {
  if (!m_pLed) return;
  m_pLed->SetLed(CLed::kRoundGreen, CLed::kLit);
  SetTimer(kLedTimer, kLedPeriodMs);  // a new interrupt restarts the 500 ms
}

void CDspControlPage::OnChoose() {
  ui::FileDialogRequest request;
  request.filters = ui::ParseFileFilters(ui::LoadText(os::ExecutableModule(), kProgramFilter).toStdString());
  request.defaultExtension = kDefaultExtension;
  request.mustExist = true;
  const auto chosen = ui::CurrentShell().FileDialog(this, request);
  // A cancelled dialog keeps the previous path.
  if (!chosen) return;
  m_path = *chosen;
  EnableItem(kLoad, !m_path.empty());
  SetItemText(kPath, QString::fromStdString(m_path));
  SelectItemText(kPath);
  // Moving the cursor to the end while extending the selection keeps the tail of a long path, the
  // file name, in view.
  if (auto* edit = qobject_cast<QLineEdit*>(Item(kPath))) edit->end(true);
}

void CDspControlPage::OnLoad() {
  if (!m_pDevice || m_path.empty()) return;
  // A file that is no program leaves the DSP as it was.
  std::string reason;
  if (!CheckProgramFile(m_path, &reason)) return ShowLoadFailure(kNotAProgramMessage, reason);
  // A negative result from the loader is a failure; its error text goes into the message.
  if (m_pDevice->LoadProgramFile(m_path.c_str(), 0) < 0)
    return ShowLoadFailure(kLoadFailedMessage, m_pDevice->LastProgramError());
  m_pDevice->MapWindow(0);
  m_bProgramLoaded = true;
  UpdateDemonstration();
  // A successful load ends with the DSP held and the button labelled with the start text, so the
  // program runs only after Start is pressed.
  OnReset();
}

void CDspControlPage::ShowLoadFailure(uint32_t messageId, const std::string& reason) {
  const std::string format = ui::LoadText(os::ExecutableModule(), messageId).toStdString();
  // The format receives the path first and the reason second; the box takes the window's title.
  ui::MessageBoxText(this, messageId, ui::FormatText(format.c_str(), m_path.c_str(), reason.c_str()),
                     window()->windowTitle().toStdString(), ui::kMbIconStop);
}

void CDspControlPage::OnReset() {
  if (!m_pDevice) return;
  m_pDevice->HoldDsp();
  SetStartLabel(kStartText);
}

void CDspControlPage::OnStartButton() {
  if (!m_pDevice) return;
  // Each press makes the same Interrupt call; from then on the label shows the interrupt text
  // until Reset.
  m_pDevice->Interrupt();
  SetStartLabel(kInterruptText);
}

void CDspControlPage::ReadCounters() {
  if (!m_pDevice || !m_pCounters) return;
  for (int i = 0; i < kCounterWords; ++i)
    m_pDevice->ReadDsp(kCountersAddress + 4 * static_cast<uint32_t>(i), &m_counters[i]);
  m_pCounters->SetAddressOffset(kCountersAddress);
  m_pCounters->SetData(m_counters, sizeof m_counters);
  m_pCounters->viewport()->update();
}

bool CDspControlPage::IsDemonstration() const {
  for (const char* name : kDemonstrationNames)
    if (m_path.find(name) != std::string::npos) return true;
  return false;
}

bool CDspControlPage::DemonstrationShown() const { return m_bProgramLoaded && IsDemonstration(); }

void CDspControlPage::UpdateDemonstration() {
  const bool shown = DemonstrationShown();
  // The group, the counters and their text are shown or hidden together.
  for (uint32_t id : {kDemoGroup, kCounters, kDemoText}) ShowItem(id, shown);
}

void CDspControlPage::SetStartLabel(uint32_t stringId) {
  SetItemText(kStart, ui::LoadText(os::ExecutableModule(), stringId));
}

}  // namespace monitor
