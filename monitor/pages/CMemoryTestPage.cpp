/*
 * Implements a memory test page with four test rows. The internal-memory rows run
 * RunInternalMemoryTest on a worker thread, which reports through progress messages that
 * OnProgress handles; a message with mode 0 ends the run. The SDRAM rows (2 and 3) drive an
 * SdramTest that the page polls on a timer until SdramRunEnds or the row's button ends it. Only
 * one row runs at a time, as selected by m_runState. A finished run records m_lastRun and whether
 * errors occurred, which in turn enables the report button.
 */
#include "monitor/pages/CMemoryTestPage.h"

#include "monitor/core/CBoardDevice.h"
#include "monitor/pages/TestPageView.h"
#include "monitor/pages/DialogReportProgress.h"
#include "monitor/diagnostics/InternalMemoryWorker.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/SingleRunReports.h"
#include "platform/ui/StringTable.h"

namespace monitor {

using namespace test_page;

namespace {
constexpr size_t kSdramRow = 2;  // rows 2 and 3 run on the DSP
// Decides by address within kMemoryRows, so the argument must be an element of that array; rows at
// index 2 and above are SDRAM rows.
bool IsSdramRow(const TestRow& row) { return &row >= &kMemoryRows[kSdramRow]; }
}  // namespace

CMemoryTestPage::CMemoryTestPage()
    : CTestPage(kTemplateId), m_context(std::make_unique<MemTestContext>()) {}

CMemoryTestPage::~CMemoryTestPage() {
  // The worker is told to stop and given kWorkerWaitMs before the context it uses is destroyed.
  m_context->stopEvent = true;
  m_worker.WaitFor(kWorkerWaitMs);
}

bool CMemoryTestPage::OnInitDialog() {
  InitBars(*this, kMemoryRows.data(), kMemoryRows.size());
  if (m_pDevice) m_pDevice->UnmapWindow();
  m_runState = kRunIdle;
  Refresh();
  return true;
}

void CMemoryTestPage::Refresh() {
  // Each row's enabled state depends on the current run and on whether a device is present; the
  // report button is enabled only after a run that found errors.
  for (const TestRow& row : kMemoryRows) ApplyRow(*this, row, RowStateOf(row, m_runState, m_pDevice != nullptr));
  EnableItem(kReportButton, m_hasErrors);
}

void CMemoryTestPage::OnKillActive() {
  m_context->stopEvent = true;
  // If the worker does not end in time, the page returns after StopFailed, with the SDRAM run, the
  // timer and the DSP left as they were.
  if (!m_worker.WaitFor(kWorkerWaitMs)) return StopFailed(*this);
  KillTimer(kDspPollTimer);
  if (m_sdram) m_sdram->End(nullptr);
  m_sdram.reset();
  if (m_pDevice) {
    m_pDevice->UnmapWindow();
    m_pDevice->HoldDsp();
  }
  m_runState = kRunIdle;
  m_context->mode = 0;
  Refresh();
}

void CMemoryTestPage::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked) return CMonitorPage::OnCommand(id, code);
  if (id == kReportButton) return OnReport();
  for (const TestRow& row : kMemoryRows)
    if (row.button == id) return IsSdramRow(row) ? StartOrStopSdram(row) : StartOrStopInternal(row);
  CMonitorPage::OnCommand(id, code);
}

void CMemoryTestPage::StartOrStopInternal(const TestRow& row) {
  // Pressing the button of the running row stops that run.
  if (m_runState == row.runState) {
    m_context->stopEvent = true;
    if (!m_worker.WaitFor(kWorkerWaitMs)) return StopFailed(*this);
    m_runState = kRunIdle;  // the worker's final pair follows
    return;
  }
  // A start needs an idle page, a device and a worker that has finished its previous run.
  if (m_runState != kRunIdle || !m_pDevice || !m_worker.WaitFor(kWorkerWaitMs)) return;
  m_context->stopEvent = false;
  m_hasErrors = false;
  const bool loop = IsItemChecked(row.loop);
  m_runState = row.runState;
  // The context is cleared before the page, device and mode are set, so counts from the previous
  // run do not carry over.
  m_context->Clear();
  m_context->page = this;
  m_context->device = m_pDevice;
  m_context->mode = loop ? row.loopMode : row.singleMode;
  Refresh();
  if (!m_worker.Start([this] { RunInternalMemoryTest(*m_context, *this); })) {
    m_runState = kRunIdle;
    Refresh();
  }
}

void CMemoryTestPage::StartOrStopSdram(const TestRow& row) {
  // Either the single or the looped run state of this row counts as running, and the stop uses the
  // latest poll.
  if (m_runState == row.runState || m_runState == row.loopRunState) {
    const SdramPoll poll = m_sdram ? m_sdram->Poll() : SdramPoll{};
    return EndSdram(row, poll);
  }
  if (m_runState != kRunIdle || !m_pDevice) return;
  m_hasErrors = false;
  const bool loop = IsItemChecked(row.loop);
  m_runState = loop ? row.loopRunState : row.runState;
  Refresh();
  m_sdram = std::make_unique<SdramTest>(*m_pDevice);
  // On a failed start the row stays in its run state, so its button ends it.
  if (!m_sdram->Start(row.singleMode, loop))
    ui::MessageBoxString(this, os::ExecutableModule(), kDeviceInitMessage, ui::kMbOk | ui::kMbIconStop);
  // The poll timer is started even after a failed start.
  SetTimer(kDspPollTimer, kDspPollMs);
}

void CMemoryTestPage::EndSdram(const TestRow& row, const SdramPoll& poll) {
  KillTimer(kDspPollTimer);
  const bool copied = m_sdram && m_sdram->End(&m_sdramResult);
  // When the results could not be copied they are cleared, so the error count reads 0.
  if (!copied) m_sdramResult.Clear();
  m_sdram.reset();
  const uint32_t errors = m_sdramResult.ErrorCount();
  // The single run state is recorded even for a looped run, which lets ReportRow find the row
  // either way.
  m_lastRun = row.runState;
  m_hasErrors = errors != 0;
  m_reportShown = false;
  m_runState = kRunIdle;
  if (SdramWaitedInVain(copied, poll))
    SetStatus(*this, row.text, Text(kWaitErrorText));
  else
    SetStatus(*this, row.text, ErrorsText(errors, true));
  Refresh();
}

void CMemoryTestPage::OnTimer(uint32_t id) {
  if (id != kDspPollTimer) return CMonitorPage::OnTimer(id);
  const TestRow* row = RunningRow(kMemoryRows, m_runState);
  if (!row || !IsSdramRow(*row) || !m_sdram) return;
  const SdramPoll poll = m_sdram->Poll();
  SetBar(*this, row->bar, static_cast<int>(poll.percent));
  // The second argument tells SdramRunEnds whether this is a single run rather than a looped one.
  if (SdramRunEnds(poll, m_runState == row->runState)) return EndSdram(*row, poll);
  SetStatus(*this, row->text, ErrorsText(poll.errors, false));
}

void CMemoryTestPage::OnProgress(ui::WParam wParam, ui::LParam lParam) {
  const int64_t errors = m_context->errorCount.load();
  const int64_t words = m_context->wordsTested.load();
  const uint32_t mode = layout_b::Mode(wParam);
  if (mode != 0) m_lastRun = mode;
  // Mode 0 marks the worker's final message: the thread is joined and the page goes back to idle.
  if (mode == 0) {
    m_worker.WaitFor(kWorkerWaitMs);
    m_hasErrors = errors > 0;
    m_reportShown = false;
    m_runState = kRunIdle;
    Refresh();
  } else if (const TestRow* row = RowOfMode(kMemoryRows, mode)) {
    const bool final = layout_b::Final(wParam);
    // "No errors" is shown only on the final message of an error-free run; otherwise the errors
    // are shown against the words tested so far.
    SetStatus(*this, row->text, errors != 0 || !final ? ErrorsOfWordsText(errors, words) : Text(kNoErrorsText));
    const bool loop = (mode & kMemLoopFlag) != 0;
    // A looped run's bar shows its pass number, and a single run's bar shows its percentage.
    SetBar(*this, row->bar, static_cast<int>(loop ? layout_b::Pass(lParam) : layout_b::Percent(lParam)));
  }
  // The context's pending counter is decremented once for each message handled, whatever its mode.
  m_context->pending.fetch_sub(1);
}

const TestRow* CMemoryTestPage::ReportRow() const {
  for (const TestRow& row : kMemoryRows)
    if (row.runState == (m_lastRun & 0xFF)) return &row;
  return nullptr;
}

void CMemoryTestPage::OnReport() {
  // Nothing is reported unless a run has happened and either the internal or the SDRAM result has
  // errors.
  if ((m_context->errorCount.load() == 0 && m_sdramResult.ErrorCount() == 0) || m_lastRun == 0) return;
  const TestRow* row = ReportRow();
  if (!row) return;
  if (!m_reportShown) {
    // Only the first showing of a report sets the report run state, which locks the rows while the
    // report is written.
    m_runState = kRunReport;
    Refresh();
  }
  DialogReportProgress progress(window());
  m_report.SetProgress(&progress);
  ShowReport(*this, m_report, m_reportShown, [this, row] { return WriteReport(*row); });
  // The progress dialog is attached only for this call; it is a local that is destroyed on return.
  m_report.SetProgress(nullptr);
  m_runState = kRunIdle;
  Refresh();
}

bool CMemoryTestPage::WriteReport(const TestRow& row) {
  const std::string title = Text(row.reportTitle).toStdString();
  if (!IsSdramRow(row)) return WriteInternalMemoryReport(m_report, title, *m_context);
  return WriteSdramTestReport(m_report, title, m_sdramResult);
}

}  // namespace monitor
