#pragma once
// The page "Режим PCI-master": block transfers by bus-master DMA.

#include "monitor/pages/CMonitorPage.h"

class CPciMasterPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 173;
  CPciMasterPage() : CMonitorPage(kTemplateId) {}
};
