#pragma once
// The page "Асинхронный интерфейс": the EMIFB bus tests.

#include "monitor/pages/CMonitorPage.h"

class CAsyncTestPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 167;
  CAsyncTestPage() : CMonitorPage(kTemplateId) {}
};
