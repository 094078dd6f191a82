#pragma once
// The page "Доступ к DSP": single and block access to any DSP address.

#include "monitor/pages/CMonitorPage.h"

class CDspAccessPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 164;
  CDspAccessPage() : CMonitorPage(kTemplateId) {}
};
