/*
 * Turns one block of ADC samples into graph levels. Each call windows the samples into work_, runs
 * the real FFT into spectrum_, and reduces the first kBins bins to log power in power_, in place.
 * The buffers are reused between calls.
 */
#include "platform/dsp/AdcSpectrum.h"

#include <algorithm>

#include "platform/dsp/BlackmanWindow.h"
#include "platform/dsp/FastLog10.h"
#include "platform/dsp/PowerSpectrum.h"
#include "platform/dsp/SpectrumLevel.h"

namespace dsp {

AdcSpectrum::AdcSpectrum()
    : window_(BlackmanWindow(kSamples)),
      fft_(kOrder),
      work_(kSamples),
      spectrum_(kSamples / 2 + 1),
      power_(kBins) {}

void AdcSpectrum::Compute(const int16_t* samples, int16_t* out, bool reversed) {
  for (size_t n = 0; n < kSamples; ++n) work_[n] = static_cast<float>(samples[n]) * window_[n];
  fft_.Forward(work_.data(), spectrum_.data());
  PowerSpectrum(spectrum_.data(), power_.data(), kBins);
  Log10InPlace(power_.data(), kBins);
  // This runs after the log, so the copied value is already in log10 units. It must come before
  // the reversal, which would move these bins to the end.
  power_[0] = power_[1] = power_[2] = power_[3];
  if (reversed) std::reverse(power_.begin(), power_.end());
  SpectrumLevels(power_.data(), out, kBins);
}

}  // namespace dsp
