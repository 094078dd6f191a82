#pragma once
// The page "Управление DSP": program load, reset, start and the interrupt LED.

#include "monitor/pages/CMonitorPage.h"

class CDspControlPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 165;
  CDspControlPage() : CMonitorPage(kTemplateId) {}
};
