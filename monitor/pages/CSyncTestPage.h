#pragma once
// The page "Синхронный интерфейс": the ADC and DDC FIFO tests.

#include "monitor/pages/CMonitorPage.h"

class CSyncTestPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 172;
  CSyncTestPage() : CMonitorPage(kTemplateId) {}
};
