/*
 * Runs the synchronous interface tests from per-row buttons. ADC rows run a worker thread over the
 * shared TestContext and post progress back to OnProgress. DDC rows drive a DdcTest on the page's
 * thread, polled by a timer until EndDdc. m_runState names the running row, or idle or report, and
 * Refresh derives each row's state and the report button from it, the mezzanine check and the last
 * run. Any new run starts only from idle and only after the previous worker has ended; the report
 * button writes a report for m_lastRun from the context and the DDC result.
 */
#include "monitor/pages/CSyncTestPage.h"

#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/pages/TestPageView.h"
#include "monitor/diagnostics/AdcFifoAccess.h"
#include "monitor/diagnostics/AdcFifoWorker.h"
#include "monitor/pages/DialogReportProgress.h"
#include "monitor/diagnostics/SyncTestReport.h"
#include "platform/ui/StringTable.h"

namespace monitor {

using namespace test_page;

// Shared by all pages of this kind; it is reset on activation and goes down by one for each
// progress message handled.
PendingCounter CSyncTestPage::s_pending{0};

namespace {
constexpr uint32_t kEmifb = boardmap::kEmifbCe0Base;
constexpr int kHideWaitMs = 2000;
// DDC rows are those from kSyncDdcRow onward; the check compares addresses, so row must be an
// element of kSyncRows itself.
bool IsDdcRow(const TestRow& row) { return &row >= &kSyncRows[kSyncDdcRow]; }
}  // namespace

CSyncTestPage::CSyncTestPage()
    : CTestPage(kTemplateId), m_context(std::make_unique<TestContext>()) {}

CSyncTestPage::~CSyncTestPage() {
  // Mode 0 asks a running worker to stop before the destructor waits for it, for at most
  // kWorkerWaitMs.
  m_context->mode = 0;
  m_worker.WaitFor(kWorkerWaitMs);
}

bool CSyncTestPage::OnInitDialog() {
  InitBars(*this, kSyncRows.data(), kSyncRows.size());
  // Only a module that answers as one counts: anything else leaves the DDC
  // rows disabled.
  m_mezzaninePresent = m_pDevice && MezzanineAnswers(*m_pDevice);
  m_runState = kRunIdle;
  Refresh();
  return true;
}

void CSyncTestPage::Refresh() {
  for (size_t i = 0; i < kSyncRows.size(); ++i)
    ApplyRow(*this, kSyncRows[i], SyncRowState(i, m_runState, m_mezzaninePresent));
  EnableItem(kReportButton, SyncReportEnabled(m_lastRun, m_hasErrors, m_runState));
}

void CSyncTestPage::OnSetActive() {
  s_pending = 0;
  // The board window is mapped at kEmifb while the page is shown; OnKillActive unmaps it.
  if (m_pDevice) m_pDevice->MapWindowAt(kEmifb);
}

void CSyncTestPage::OnKillActive() {
  // Run state and mode are cleared before waiting, so the worker sees its stop request, and hiding
  // waits at most kHideWaitMs.
  m_runState = kRunIdle;
  m_context->mode = 0;
  KillTimer(kDspPollTimer);
  // A DDC test left running would keep program 200 going on the DSP.
  if (m_ddc) m_ddc->End(nullptr);
  m_ddc.reset();
  m_worker.WaitFor(kHideWaitMs);
  if (m_pDevice) m_pDevice->UnmapWindow();
  Refresh();
}

void CSyncTestPage::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked) return CMonitorPage::OnCommand(id, code);
  if (id == kReportButton) return OnReport();
  for (const TestRow& row : kSyncRows)
    if (row.button == id) return IsDdcRow(row) ? StartOrStopDdc(row) : StartOrStopAdc(row);
  CMonitorPage::OnCommand(id, code);
}

void CSyncTestPage::StartOrStopAdc(const TestRow& row) {
  // A click on the running row's own button is a stop request.
  if (m_runState == row.runState) {
    m_context->mode = 0;  // the worker's final pair returns the page to idle
    return;
  }
  // A new run only once the last worker has ended: two must never share the board.
  if (m_runState != kRunIdle || !m_pDevice || !m_worker.WaitFor(kWorkerWaitMs)) return;
  m_hasErrors = false;
  const bool loop = IsItemChecked(row.loop);
  m_runState = row.runState;
  m_context->Prepare(m_pDevice, this, loop ? row.loopMode : row.singleMode, kFifoBlockWords);
  Refresh();
  // The mode is read once and captured by value, so the worker starts with the mode Prepare set
  // even if a stop clears it meanwhile.
  const uint32_t mode = m_context->mode.load();
  if (!m_worker.Start([this, mode] { RunAdcFifoTest(*m_context, mode, *this, s_pending); })) {
    // A worker that could not start sends no final message, so the page goes back to idle here.
    m_runState = kRunIdle;
    Refresh();
  }
}

void CSyncTestPage::OnProgress(ui::WParam wParam, ui::LParam lParam) {
  const uint32_t mode = layout_a::Mode(lParam);
  // A non-zero mode records the run for the report; mode 0 marks the worker's final message.
  if (mode != 0) m_lastRun = {SyncLastRun::Kind::Adc, mode};
  if (mode == 0) {
    // The final message waits for the worker to end before going idle, so the next run cannot
    // overlap it.
    m_worker.WaitFor(kWorkerWaitMs);
    m_reportShown = false;
    m_hasErrors = m_context->failListCount != 0;
    m_runState = kRunIdle;
  }
  ShowHostProgress(*this, kSyncRows, m_lastRun.value, m_context->waitStatus != 0, wParam, lParam);
  if (mode == 0) Refresh();
  s_pending.fetch_sub(1);
}

void CSyncTestPage::StartOrStopDdc(const TestRow& row) {
  // A click on the running row, single or loop, ends it with an empty poll.
  if (m_runState == row.runState || m_runState == row.loopRunState) return EndDdc(row, DdcPoll{});
  const DdcTestSpec* spec = DdcTestOf(row.runState);
  if (m_runState != kRunIdle || !m_pDevice || !m_mezzaninePresent || !spec || !m_worker.WaitFor(kWorkerWaitMs))
    return;
  m_hasErrors = false;
  const bool loop = IsItemChecked(row.loop);
  m_runState = loop ? row.loopRunState : row.runState;
  Refresh();
  SetBar(*this, row.bar, 0);
  m_ddc = std::make_unique<DdcTest>(*m_pDevice);
  if (!m_ddc->Start(PageRun(*spec, loop))) {
    ui::MessageBoxString(this, os::ExecutableModule(), kDeviceInitMessage, ui::kMbOk | ui::kMbIconStop);
    // The skew of the chips' data has nothing to run on without its module
    // configuration: that run ends at once, back to idle. Any other row
    // stays in its run state, so its button ends it.
    if (spec->prepareModule) return EndDdc(row, DdcPoll{});
  }
  SetTimer(kDspPollTimer, kDspPollMs);
}

void CSyncTestPage::EndDdc(const TestRow& row, const DdcPoll& poll) {
  KillTimer(kDspPollTimer);
  // With no test object, or when End copies nothing, the result is cleared so the count and the
  // report show no earlier errors.
  const bool copied = m_ddc && m_ddc->End(&m_ddcResult);
  if (!copied) m_ddcResult.Clear();
  m_ddc.reset();
  const uint32_t errors = m_ddcResult.ErrorCount();
  m_lastRun = {SyncLastRun::Kind::Ddc, row.runState};
  m_hasErrors = errors != 0;
  m_reportShown = false;
  m_runState = kRunIdle;
  // DdcWaitedInVain judges from the copy and the last poll whether to show the wait error;
  // otherwise the error count is shown.
  SetStatus(*this, row.text, DdcWaitedInVain(copied, poll) ? Text(kWaitErrorText) : ErrorsText(errors, true));
  Refresh();
}

void CSyncTestPage::OnTimer(uint32_t id) {
  if (id != kDspPollTimer) return CMonitorPage::OnTimer(id);
  const TestRow* row = RunningRow(kSyncRows, m_runState);
  if (!row || !IsDdcRow(*row) || !m_ddc) return;
  const bool loop = m_runState == row->loopRunState;
  const DdcPoll poll = m_ddc->Poll(loop);
  SetBar(*this, row->bar, static_cast<int>(poll.percent));
  // DdcRunEnds is told whether the run is single; a run that goes on only updates its error count.
  if (DdcRunEnds(poll, !loop)) return EndDdc(*row, poll);
  SetStatus(*this, row->text, ErrorsText(poll.errors, false));
}

void CSyncTestPage::OnReport() {
  if (!SyncReportEnabled(m_lastRun, m_hasErrors, m_runState)) return;
  const uint32_t title = SyncReportTitle(m_lastRun);
  if (title == 0) return;
  // Until the report for this run has been shown, the page stays in the report state while
  // ShowReport works.
  if (!m_reportShown) {
    m_runState = kRunReport;
    Refresh();
  }
  DialogReportProgress progress(window());
  // The progress sink is attached only while the local dialog lives, and is detached before the
  // dialog is destroyed.
  m_report.SetProgress(&progress);
  ShowReport(*this, m_report, m_reportShown, [&] {
    return WriteSyncReport(m_report, Text(title).toStdString(), m_lastRun, *m_context, m_ddcResult);
  });
  m_report.SetProgress(nullptr);
  m_runState = kRunIdle;
  Refresh();
}

}  // namespace monitor
