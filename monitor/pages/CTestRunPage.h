#pragma once
// The page "Тестирование": every board test in one run.

#include "monitor/pages/CMonitorPage.h"

class CTestRunPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 171;
  CTestRunPage() : CMonitorPage(kTemplateId) {}
};
