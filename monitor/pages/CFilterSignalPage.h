#pragma once
// The page "Сигнал фильтров": the sixteen DDC outputs as traces or spectra,
// four per ISL5216 chip; the boxes of chips that are not fitted start off and
// disabled. "+" shows all sixteen, "-" none. The clock-configuration variant
// loads the built-in module configuration and synchronises every channel
// before its program starts.

#include "monitor/pages/CSignalPage.h"

namespace monitor {

class CFilterSignalPage : public CSignalPage {
 public:
  static constexpr uint32_t kTemplateId = 170;
  static constexpr uint32_t kTimer = 200;
  static constexpr int32_t kVariantConfiguration = 211;
  static constexpr int32_t kAllChannels = 0xFFFF;
  // clockVariant: the page under "Тестирование" for the board's clock configuration.
  explicit CFilterSignalPage(bool clockVariant)
      : CSignalPage(kTemplateId, SignalKind::Filter, clockVariant, kTimer) {}

 protected:
  void InitTraceBoxes() override;
  int32_t PrepareBoard() override;
  bool OnPageKey(int key) override;

 private:
  void SetAllBoxes(bool on);
};

}  // namespace monitor
