#pragma once
// Spectrum of one ADC block: 2048 signed samples, Blackman window, real FFT of
// order 11, power of the first 1024 bins, log10, bins 0-2 replaced by bin 3
// (they carry the window's DC leakage), then SpectrumLevel. The tables are made
// once per object.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "platform/dsp/RealFft.h"

namespace dsp {

class AdcSpectrum {
 public:
  static constexpr int kOrder = 11;
  static constexpr size_t kSamples = size_t{1} << kOrder;  // 2048
  static constexpr size_t kBins = kSamples / 2;            // 1024

  AdcSpectrum();
  // out[k] for k = 0..1023; reversed: out[k] takes bin 1023 - k.
  void Compute(const int16_t* samples, int16_t* out, bool reversed = false);

 private:
  std::vector<float> window_;
  RealFft fft_;
  std::vector<float> work_;
  std::vector<std::complex<float>> spectrum_;
  std::vector<float> power_;
};

}  // namespace dsp
