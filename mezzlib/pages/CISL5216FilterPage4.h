#pragma once
// The AGC page of a channel: mode and loop, gain limits, threshold, the two
// loops' rates, and the current gain, polled while the page is shown.

#include <cstdint>

#include "mezzlib/AgcCodec.h"
#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CISL5216FilterPage4 : public CVornexPage {
 public:
  enum : uint32_t { kMode = 1081, kLoop = 1082, kThreshold = 1041, kMinimum = 1042, kMaximum = 1043,
                    kAttack1 = 1044, kDecay1 = 1045, kAttack2 = 1046, kDecay2 = 1047, kCurrentGain = 1048,
                    kThresholdSpin = 1021, kMinimumSpin = 1022, kMaximumSpin = 1023, kAttack1Spin = 1024,
                    kDecay1Spin = 1025, kAttack2Spin = 1026, kDecay2Spin = 1027, kGainLabel = 1011,
                    kMinimumLabel = 1012, kMaximumLabel = 1013, kLoop1Group = 1014, kLoop2Group = 1015 };
  static constexpr uint32_t kPollTimer = 1;
  static constexpr int kPollPeriodMs = 100;

  CISL5216FilterPage4(int32_t module, int32_t chip, int32_t channel);

  void OnSetActive() override;
  void OnKillActive() override;

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  void UpdateEnables() override;
  bool TakeControls() override;
  bool StoreSettings() override;
  void OnControl(uint32_t id, int code) override;
  void OnTimer(uint32_t id) override;

 private:
  // A rate spin moved by delta steps: the rate in its field moves with it.
  void StepRate(size_t rate, int position);
  void ShowRate(size_t rate, double dBPerSample);
  bool Fixed() const;

  AgcSettings m_taken;
  int m_ratePositions[4] = {};
  int m_lastMode = kAgcSmooth;
};

}  // namespace vornex
