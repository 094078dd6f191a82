#pragma once
// The detector page: the detector's input word, type, leak and interval, and
// its last result, polled while the page is shown.

#include <cstdint>

#include "mezzlib/DetectorCodec.h"
#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CISL5216Page3 : public CVornexPage {
 public:
  enum : uint32_t { kSource = 1081, kDemultiplexer = 1082, kNumberFormat = 1083, kFormat = 1084, kType = 1085,
                    kLeak = 1086, kInterpolation = 1101, kInterval = 1041, kIntervalSpin = 1021, kResult = 1042 };
  static constexpr uint32_t kPollTimer = 1;
  static constexpr int kPollPeriodMs = 100;

  CISL5216Page3(int32_t module, int32_t chip);

  void OnSetActive() override;
  void OnKillActive() override;
  bool PreTranslateKey(QKeyEvent& key, QWidget* target) override;

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  void UpdateEnables() override;
  bool TakeControls() override;
  bool StoreSettings() override;
  void OnTimer(uint32_t id) override;

 private:
  void ShowInterval(uint32_t samples);
  // Enter in the interval field: shown again in its own form, or refused.
  void ReformatInterval();

  DetectorSettings m_taken;
};

}  // namespace vornex
