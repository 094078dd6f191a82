/*
 * Drives the asynchronous bus test page. A row's button starts its test on a worker or asks the
 * running test to stop by zeroing the context's mode. Progress messages update the rows until a
 * mode-0 message returns the page to idle. The report button writes the last single run's failure
 * list. s_pending counts the progress messages in flight and is cleared when the page is shown.
 */
#include "monitor/pages/CAsyncTestPage.h"

#include "monitor/core/CBoardDevice.h"
#include "monitor/pages/TestPageView.h"
#include "monitor/diagnostics/AsyncBusTests.h"
#include "monitor/pages/DialogReportProgress.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/SingleRunReports.h"

namespace monitor {

using namespace test_page;

PendingCounter CAsyncTestPage::s_pending{0};

CAsyncTestPage::CAsyncTestPage() : CTestPage(kTemplateId), m_context(std::make_unique<TestContext>()) {}

CAsyncTestPage::~CAsyncTestPage() {
  // Zeroing the mode ends the worker's loop before the limited wait.
  m_context->mode = 0;
  m_worker.WaitFor(kWorkerWaitMs);
}

bool CAsyncTestPage::OnInitDialog() {
  InitBars(*this, kAsyncRows.data(), kAsyncRows.size());
  m_runState = kRunIdle;
  Refresh();
  return true;
}

bool CAsyncTestPage::ChipPresent(size_t row) const {
  if (row < kAsyncChipRow) return true;
  // An entry of -1 marks an absent chip; without a device, every chip row counts as absent.
  return m_pDevice && m_pDevice->m_chipPresence[row - kAsyncChipRow] != -1;
}

void CAsyncTestPage::Refresh() {
  for (size_t i = 0; i < kAsyncRows.size(); ++i) ApplyRow(*this, kAsyncRows[i], RowStateOf(kAsyncRows[i], m_runState, ChipPresent(i)));
  EnableItem(kReportButton, AsyncReportEnabled(m_lastRun, m_hasErrors, m_runState));
}

void CAsyncTestPage::OnSetActive() { s_pending = 0; }

void CAsyncTestPage::OnKillActive() {
  m_runState = kRunIdle;
  // If the worker does not end in time, the page reports the failure and is not refreshed.
  if (!StopWorker()) return StopFailed(*this);
  Refresh();
}

bool CAsyncTestPage::StopWorker() {
  m_context->mode = 0;
  return m_worker.WaitFor(kWorkerWaitMs);
}

void CAsyncTestPage::OnCommand(uint32_t id, int code) {
  if (code != ui::kClicked) return CMonitorPage::OnCommand(id, code);
  if (id == kReportButton) return OnReport();
  for (size_t i = 0; i < kAsyncRows.size(); ++i)
    if (kAsyncRows[i].button == id) return StartOrStop(i);
  CMonitorPage::OnCommand(id, code);
}

void CAsyncTestPage::StartOrStop(size_t index) {
  const TestRow& row = kAsyncRows[index];
  if (m_runState == row.runState) {
    m_context->mode = 0;  // the worker's final pair returns the page to idle
    return;
  }
  // A test starts only from idle, with a device, with its chip present, and once the previous
  // worker has ended.
  if (m_runState != kRunIdle || !m_pDevice || !ChipPresent(index) || !m_worker.WaitFor(kWorkerWaitMs)) return;
  m_hasErrors = false;
  const bool loop = IsItemChecked(row.loop);
  m_runState = row.runState;
  m_context->Prepare(m_pDevice, this, loop ? row.loopMode : row.singleMode, kTestWords);
  m_context->chip = AsyncChipOf(row.singleMode);
  m_test = MakeAsyncBusTest(*m_pDevice, row.singleMode);
  Refresh();
  if (!m_worker.Start([this] { RunHostTest(*m_context, *m_test, *this, s_pending); })) {
    // When no thread can be made, the page goes back to idle.
    m_runState = kRunIdle;
    Refresh();
  }
}

void CAsyncTestPage::OnProgress(ui::WParam wParam, ui::LParam lParam) {
  const uint32_t mode = layout_a::Mode(lParam);
  // Mode 0 marks the end of the run, and m_lastRun keeps the last nonzero mode.
  if (mode != 0) m_lastRun = mode;
  if (mode == 0) {
    // The worker is joined before its results are read from the context.
    m_worker.WaitFor(kWorkerWaitMs);
    m_reportShown = false;
    m_hasErrors = m_context->failListCount != 0;
    m_runState = kRunIdle;
  }
  // A run that never reached the bus has nothing to show but that.
  ShowHostProgress(*this, kAsyncRows, m_lastRun, m_context->waitStatus != 0, wParam, lParam);
  if (mode == 0) Refresh();
  s_pending.fetch_sub(1);
}

void CAsyncTestPage::OnReport() {
  if (m_context->failListCount == 0 || m_lastRun == 0) return;
  // Only a single run has a report: its title goes by the run's mode.
  const TestRow* row = RowOfMode(kAsyncRows, m_lastRun);
  // Loop modes have no report.
  if (!row || row->singleMode != m_lastRun) return;
  if (!m_reportShown) {
    // While the report is first written, kRunReport disables every row and the report button.
    m_runState = kRunReport;
    Refresh();
  }
  DialogReportProgress progress(window());
  m_report.SetProgress(&progress);
  ShowReport(*this, m_report, m_reportShown,
             [&] { return WriteBusTestReport(m_report, Text(row->reportTitle).toStdString(), *m_context); });
  m_report.SetProgress(nullptr);
  m_runState = kRunIdle;
  Refresh();
}

}  // namespace monitor
