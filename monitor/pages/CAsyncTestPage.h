#pragma once
// The page "Асинхронный интерфейс": the EMIFB bus tests of the two FPGAs and
// the four ISL5216 chips, each in one pass or looped, with its report.

#include <memory>

#include "monitor/pages/CTestPage.h"
#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/HostTestWorker.h"
#include "monitor/diagnostics/TestContext.h"
#include "monitor/diagnostics/TestProgress.h"
#include "monitor/diagnostics/TestWorker.h"

namespace monitor {

class CAsyncTestPage : public CTestPage {
 public:
  static constexpr uint32_t kTemplateId = 167;
  CAsyncTestPage();
  ~CAsyncTestPage() override;

  void OnSetActive() override;
  void OnKillActive() override;

  uint32_t RunState() const { return m_runState; }
  uint32_t LastRun() const { return m_lastRun; }
  bool HasErrors() const { return m_hasErrors; }
  // Read only between runs.
  const TestContext& Context() const { return *m_context; }
  CTestReport& Report() { return m_report; }
  // One counter for every page of this kind.
  static PendingCounter s_pending;

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;

 private:
  bool ChipPresent(size_t row) const;
  void StartOrStop(size_t row);
  void OnProgress(ui::WParam wParam, ui::LParam lParam) override;
  void OnReport();
  void Refresh();
  // Asks the worker to stop and waits for it; false when it would not end.
  bool StopWorker();

  std::unique_ptr<TestContext> m_context;
  std::unique_ptr<BusWordTest> m_test;
  TestWorker m_worker;
  CTestReport m_report;
  uint32_t m_runState = 0;
  uint32_t m_lastRun = 0;
  bool m_hasErrors = false;
  bool m_reportShown = false;
};

}  // namespace monitor
