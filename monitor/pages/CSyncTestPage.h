#pragma once
// The page "Синхронный интерфейс": the ADC FIFO read by the host over PCI
// and moved by EDMA (host tests), the DDC FIFO and the channel skew checked
// by DSP program 200; each with its report.

#include <memory>

#include "monitor/pages/CTestPage.h"
#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/TestContext.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/TestProgress.h"
#include "monitor/diagnostics/TestWorker.h"

namespace monitor {

class CSyncTestPage : public CTestPage {
 public:
  static constexpr uint32_t kTemplateId = 172;
  CSyncTestPage();
  ~CSyncTestPage() override;

  void OnSetActive() override;
  void OnKillActive() override;

  uint32_t RunState() const { return m_runState; }
  const SyncLastRun& LastRun() const { return m_lastRun; }
  bool HasErrors() const { return m_hasErrors; }
  bool MezzaninePresent() const { return m_mezzaninePresent; }
  // Read only between runs.
  const TestContext& Context() const { return *m_context; }
  const DspResult& Result() const { return m_ddcResult; }
  CTestReport& Report() { return m_report; }
  // One counter for every page of this kind.
  static PendingCounter s_pending;

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;

 private:
  void StartOrStopAdc(const TestRow& row);
  void StartOrStopDdc(const TestRow& row);
  // Ends the DDC run: results copied, window unmapped, DSP reset; poll is
  // the run's last (none when it was stopped or could not start).
  void EndDdc(const TestRow& row, const DdcPoll& poll);
  void OnProgress(ui::WParam wParam, ui::LParam lParam) override;
  void OnReport();
  void Refresh();

  std::unique_ptr<TestContext> m_context;
  DspResult m_ddcResult{kDdcResultArea};
  std::unique_ptr<DdcTest> m_ddc;
  TestWorker m_worker;
  CTestReport m_report;
  uint32_t m_runState = 0;
  SyncLastRun m_lastRun;
  bool m_hasErrors = false;
  bool m_reportShown = false;
  bool m_mezzaninePresent = false;
};

}  // namespace monitor
