#pragma once
// The base of the monitor's own pages: a page of the page tree made from a
// template of the executable, holding the board facade it works through.

#include <cstdint>

#include "common/CSAPrefsSubDlg.h"

namespace monitor {

class CBoardDevice;

class CMonitorPage : public CSAPrefsSubDlg {
 public:
  explicit CMonitorPage(uint32_t templateId) : CSAPrefsSubDlg(templateId, os::ExecutableModule()) {}

  // Given once at start-up, before the page is first shown.
  void SetDevice(CBoardDevice* device) { m_pDevice = device; }
  CBoardDevice* Device() const { return m_pDevice; }

 protected:
  CBoardDevice* m_pDevice = nullptr;
};

}  // namespace monitor
