/*
 * Runs the board test sequence on a worker thread and shows its progress on the page's rows. Start
 * clears the stop event, marks m_state as started and launches RunFullTest with the device, the
 * event and this page as its progress sink. The worker reports through Post, which posts
 * WM_RUN_PROGRESS to the page's window, so OnRunProgress applies each update on the UI thread. A
 * stop sets the event and waits up to kStopWaitMs for the worker. Each handler ends in Refresh,
 * which derives the button label and all enabling from m_state.
 */
#include "monitor/pages/CTestRunPage.h"

#include <QProgressBar>

#include "monitor/core/CBoardDevice.h"
#include "monitor/pages/TestPageView.h"
#include "platform/ui/PostedMessage.h"

namespace monitor {

using namespace test_page;

namespace {
// How long a stop, a page switch or the destructor waits for the worker before going on without
// it.
constexpr int kStopWaitMs = 10000;

// NoErrors and WaitError map to fixed strings; Errors, and any other value, falls through to the
// error count text.
QString RowText(const RunRowUpdate& update) {
  switch (update.text) {
    case RunText::NoErrors: return Text(kNoErrorsText);
    case RunText::WaitError: return Text(kWaitErrorText);
    case RunText::Errors: break;
  }
  return ErrorsText(update.errors, false);
}
}  // namespace

// Start and Refresh check the event against kInvalidHandle, so if it cannot be created no run can
// begin.
CTestRunPage::CTestRunPage() : CMonitorPage(kTemplateId), m_stopEvent(os::CreateEvent(false, false)) {}

// The event is closed only after the wait, so a worker that answers the stop still sees a live
// handle.
CTestRunPage::~CTestRunPage() {
  if (m_stopEvent != os::kInvalidHandle) os::SetEvent(m_stopEvent);
  m_worker.WaitFor(kStopWaitMs);
  if (m_stopEvent != os::kInvalidHandle) os::CloseHandle(m_stopEvent);
}

bool CTestRunPage::OnInitDialog() {
  for (const RunRow& row : kRunRows)
    if (auto* bar = dynamic_cast<QProgressBar*>(Item(row.bar))) bar->setRange(0, 100);
  Refresh();
  return true;
}

void CTestRunPage::Refresh() {
  // RunningStep is 0 when no run is in progress; any other value means a step is running, and the
  // button then offers stop.
  const bool idle = m_state.RunningStep() == 0;
  const QString label = Text(idle ? kRunStartLabel : kRunStopLabel);
  if (ItemText(kRunButton) != label) SetItemText(kRunButton, label);
  EnableItem(kRunButton, m_stopEvent != os::kInvalidHandle && m_pDevice);
  EnableItem(kRunLoopBox, m_state.LoopEnabled());
  for (uint32_t step = 1; step <= kRunSteps; ++step) {
    const RunRow& row = kRunRows[step - 1];
    for (uint32_t id : {row.label, row.bar, row.text}) EnableItem(id, m_state.RowEnabled(step));
  }
}

void CTestRunPage::OnSetActive() {
  // Entering the page clears a leftover stop signal and resets the run state, so every row starts
  // idle.
  os::ResetEvent(m_stopEvent);
  if (m_pDevice) m_pDevice->UnmapWindow();
  m_state.Stop();
  Refresh();
}

void CTestRunPage::OnKillActive() {
  // The worker is told to stop and waited for before the board window is unmapped.
  os::SetEvent(m_stopEvent);
  m_worker.WaitFor(kStopWaitMs);
  if (m_pDevice) m_pDevice->UnmapWindow();
  m_state.Stop();
  Refresh();
}

void CTestRunPage::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked || id != kRunButton) return CMonitorPage::OnCommand(id, code);
  // The same button starts an idle run and stops a running one.
  m_state.RunningStep() == 0 ? Start() : Stop();
}

void CTestRunPage::Start() {
  // The worker of a stop that outlived its wait still holds the board: no
  // second worker beside it.
  if (!m_pDevice || m_stopEvent == os::kInvalidHandle || !m_worker.WaitFor(0)) return;
  // Cleared before the worker starts, so a stop set earlier does not end the new run at once.
  os::ResetEvent(m_stopEvent);
  // A checked loop box gives kRunLoop passes, otherwise one pass; the lambda below captures params
  // by value.
  const TestRunParams params{m_pDevice, m_stopEvent, this, IsItemChecked(kRunLoopBox) ? kRunLoop : 1};
  // Marked started before the thread exists, so a progress message posted at once is not dropped
  // by OnRunProgress's idle check; a failed thread start undoes it.
  m_state.Start();
  if (!m_worker.Start([params] { RunFullTest(params); })) m_state.Stop();
  Refresh();
}

void CTestRunPage::Stop() {
  os::SetEvent(m_stopEvent);
  m_worker.WaitFor(kStopWaitMs);
  m_state.Stop();
  Refresh();
}

void CTestRunPage::OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) {
  if (message == WM_RUN_PROGRESS) return OnRunProgress(wParam, lParam);
  CMonitorPage::OnMessage(message, wParam, lParam);
}

void CTestRunPage::OnRunProgress(ui::WParam wParam, ui::LParam lParam) {
  // Messages that arrive after a stop are ignored.
  if (m_state.RunningStep() == 0) return;
  if (const auto update = m_state.Apply(wParam, lParam)) {
    const RunRow& row = kRunRows[update->step - 1];
    SetBar(*this, row.bar, static_cast<int>(update->bar));
    SetStatus(*this, row.text, RowText(*update));
  }
  // When this message ended the run, a short wait reaps the worker, so the next Start's WaitFor(0)
  // check can pass.
  if (m_state.RunningStep() == 0) m_worker.WaitFor(kWorkerWaitMs);
  Refresh();
}

// Posting hands the update to the UI thread, where OnRunProgress reads it.
void CTestRunPage::Post(uintptr_t wParam, intptr_t lParam) { ui::PostMessage(Handle(), WM_RUN_PROGRESS, wParam, lParam); }

}  // namespace monitor
