#pragma once
// The page "Сигнал фильтров": the sixteen DDC outputs as traces or spectra.

#include "monitor/pages/CMonitorPage.h"

class CFilterSignalPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 170;
  // clockVariant: the page under "Тестирование" for the board's clock configuration.
  explicit CFilterSignalPage(bool clockVariant) : CMonitorPage(kTemplateId), m_bClockVariant(clockVariant) {}
  bool IsClockVariant() const { return m_bClockVariant; }

 private:
  bool m_bClockVariant;
};
