#pragma once
// The page "Тестирование": the eight board tests in one run, once or looped,
// each row with its bar and its error sum since the run started.

#include "monitor/pages/CMonitorPage.h"
#include "monitor/diagnostics/TestProgress.h"
#include "monitor/diagnostics/TestRunState.h"
#include "monitor/diagnostics/TestWorker.h"
#include "platform/os/Sync.h"

namespace monitor {

class CTestRunPage : public CMonitorPage, private TestProgressSink {
 public:
  static constexpr uint32_t kTemplateId = 171;
  CTestRunPage();
  ~CTestRunPage() override;

  void OnSetActive() override;
  void OnKillActive() override;

  const TestRunState& State() const { return m_state; }
  // The worker of the last run is still going (a stop it did not answer).
  bool WorkerRunning() const { return m_worker.Running(); }

 protected:
  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;
  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override;

 private:
  void Start();
  void Stop();
  void OnRunProgress(ui::WParam wParam, ui::LParam lParam);
  void Refresh();
  // A post to a page that is gone fails instead of reaching freed memory.
  void Post(uintptr_t wParam, intptr_t lParam) override;

  os::Handle m_stopEvent;
  TestRunState m_state;
  TestWorker m_worker;
};

}  // namespace monitor
