#pragma once
// The base of the test pages: the page is its worker's progress sink, and the
// progress the worker posts comes back on the page's own thread.

#include "monitor/pages/CMonitorPage.h"
#include "monitor/diagnostics/TestProgress.h"
#include "platform/ui/PostedMessage.h"

namespace monitor {

class CTestPage : public CMonitorPage, protected TestProgressSink {
 public:
  explicit CTestPage(uint32_t templateId) : CMonitorPage(templateId) {}

 protected:
  // One progress message of the worker, on the page's thread.
  virtual void OnProgress(ui::WParam wParam, ui::LParam lParam) = 0;

  void OnMessage(uint32_t message, ui::WParam wParam, ui::LParam lParam) override {
    if (message == WM_TEST_PROGRESS) return OnProgress(wParam, lParam);
    CMonitorPage::OnMessage(message, wParam, lParam);
  }

 private:
  // A post to a page that is gone fails instead of reaching freed memory.
  void Post(uintptr_t wParam, intptr_t lParam) override { ui::PostMessage(Handle(), WM_TEST_PROGRESS, wParam, lParam); }
};

}  // namespace monitor
