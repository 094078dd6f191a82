#pragma once
// The filtering page of a channel: up to three half-band stages, the
// resampler, the interpolator, the output path and the FIFO delay, applied
// only when the chain fits the chip.

#include <cstdint>

#include "mezzlib/FilterChain.h"
#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CISL5216FilterPage3 : public CVornexPage {
 public:
  enum : uint32_t { kMode = 1081, kStage1 = 1101, kStage2 = 1102, kStage3 = 1103, kResampler = 1104,
                    kInterpolator = 1105, kKind1 = 1082, kKind2 = 1083, kKind3 = 1084, kDecimation1 = 1041,
                    kDecimation2 = 1043, kDecimation3 = 1045, kDecimation1Spin = 1021, kDecimation2Spin = 1023,
                    kDecimation3Spin = 1025, kResamplerClock = 1047, kResamplerClockSpin = 1027,
                    kShift = 1085, kInterpolatorKind = 1086, kOutputPath = 1087, kFifoDelay = 1048,
                    kFifoDelaySpin = 1028 };

  CISL5216FilterPage3(int32_t module, int32_t chip, int32_t channel);

  void OnSetActive() override;

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  void UpdateEnables() override;
  bool TakeControls() override;
  bool StoreSettings() override;
  void OnControl(uint32_t id, int code) override;

 private:
  // The resampler's input rate for the stages in the fields.
  uint32_t ResamplerInputRate() const;
  void UpdateResamplerRange();
  // The FIFO delay field holds "авто" or a number 0-4096, nothing else.
  void KeepFifoDelay();

  FilterChainSettings m_taken;
};

}  // namespace vornex
