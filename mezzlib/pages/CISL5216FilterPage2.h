#pragma once
// The input page of a channel: input source and number format, noise, the
// carrier NCO, the CIC decimator and the phase.

#include <cstdint>

#include "mezzlib/InputCodec.h"
#include "mezzlib/pages/CVornexPage.h"

namespace vornex {

class CISL5216FilterPage2 : public CVornexPage {
 public:
  enum : uint32_t { kSource = 1081, kNumberFormat = 1082, kFormat = 1083, kDemultiplexer = 1084,
                    kFrequencyOffset = 1085, kCicOrder = 1086, kInterpolation = 1101, kClock = 1041,
                    kNoise = 1042, kCentre = 1043, kDecimation = 1044, kPhase = 1045, kClockSpin = 1021,
                    kNoiseSpin = 1022, kCentreSpin = 1023, kDecimationSpin = 1024, kPhaseSpin = 1025 };

  CISL5216FilterPage2(int32_t module, int32_t chip, int32_t channel);

  void OnSetActive() override;

 protected:
  void SetUpControls() override;
  void DecodeFields() override;
  void UpdateEnables() override;
  bool TakeControls() override;
  bool StoreSettings() override;

 private:
  // The module's clock and the centre frequency's range that follows it.
  void ShowClock();
  // The channel's settings as the module stores them.
  InputSettings Stored() const;
  // True when the routing feeds this channel from another one.
  bool FedFromAnotherChannel() const;

  InputSettings m_taken;
};

}  // namespace vornex
