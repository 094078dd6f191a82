#pragma once
// The page "Оперативная память": internal memory and SDRAM tests.

#include "monitor/pages/CMonitorPage.h"

class CMemoryTestPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 168;
  CMemoryTestPage() : CMonitorPage(kTemplateId) {}
};
