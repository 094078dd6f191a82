#pragma once
// The page "Сигнал АЦП": the four ADC channels as traces or spectra.

#include "monitor/pages/CMonitorPage.h"

class CAdcSignalPage : public CMonitorPage {
 public:
  static constexpr uint32_t kTemplateId = 169;
  // clockVariant: the page under "Тестирование" for the board's clock configuration.
  explicit CAdcSignalPage(bool clockVariant) : CMonitorPage(kTemplateId), m_bClockVariant(clockVariant) {}
  bool IsClockVariant() const { return m_bClockVariant; }

 private:
  bool m_bClockVariant;
};
