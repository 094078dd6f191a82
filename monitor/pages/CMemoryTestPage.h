#pragma once
// The page "Оперативная память": the DSP's internal memory tested from the
// host, the SDRAM tested by DSP program 206, each quick or full, in one pass
// or looped, with its report.

#include <memory>

#include "monitor/pages/CTestPage.h"
#include "monitor/diagnostics/CTestReport.h"
#include "monitor/diagnostics/MemTestContext.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/TestPageRules.h"
#include "monitor/diagnostics/TestProgress.h"
#include "monitor/diagnostics/TestWorker.h"

namespace monitor {

class CMemoryTestPage : public CTestPage {
 public:
  static constexpr uint32_t kTemplateId = 168;
  CMemoryTestPage();
  ~CMemoryTestPage() override;

  void OnSetActive() override {}
  void OnKillActive() override;

  uint32_t RunState() const { return m_runState; }
  uint32_t LastRun() const { return m_lastRun; }
  bool HasErrors() const { return m_hasErrors; }
  // Read only between runs.
  const MemTestContext& Context() const { return *m_context; }
  const DspResult& Sdram() const { return m_sdramResult; }
  CTestReport& Report() { return m_report; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;

 private:
  void StartOrStopInternal(const TestRow& row);
  void StartOrStopSdram(const TestRow& row);
  // Ends the SDRAM run: results copied, window unmapped, DSP reset.
  void EndSdram(const TestRow& row, const SdramPoll& poll);
  void OnProgress(ui::WParam wParam, ui::LParam lParam) override;
  void OnReport();
  const TestRow* ReportRow() const;
  bool WriteReport(const TestRow& row);
  void Refresh();

  std::unique_ptr<MemTestContext> m_context;
  DspResult m_sdramResult{kSdramResultArea};
  std::unique_ptr<SdramTest> m_sdram;
  TestWorker m_worker;
  CTestReport m_report;
  uint32_t m_runState = 0;
  uint32_t m_lastRun = 0;
  bool m_hasErrors = false;
  bool m_reportShown = false;
};

}  // namespace monitor
