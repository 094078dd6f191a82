#pragma once
// The page "Сигнал АЦП": the four ADC channels as traces or spectra. Leaving
// it holds the DSP in reset, so the ADC program stops with the page.

#include "monitor/pages/CSignalPage.h"

namespace monitor {

class CAdcSignalPage : public CSignalPage {
 public:
  static constexpr uint32_t kTemplateId = 169;
  static constexpr uint32_t kTimer = 100;
  // clockVariant: the page under "Тестирование" for the board's clock configuration.
  explicit CAdcSignalPage(bool clockVariant) : CSignalPage(kTemplateId, SignalKind::Adc, clockVariant, kTimer) {}

 protected:
  void InitTraceBoxes() override;
  int32_t LeaveBoard() override;
};

}  // namespace monitor
