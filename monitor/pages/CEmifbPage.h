#pragma once
// The page "Шина EMIFB": manual accesses to the asynchronous bus (kept outside the tree).

#include "monitor/pages/CMonitorPage.h"

namespace monitor {

class CEmifbPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 166;
  CEmifbPage() : CMonitorPage(kTemplateId) {}
};

}  // namespace monitor
