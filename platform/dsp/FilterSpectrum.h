#pragma once
// Spectrum of one DDC block: 1024 (real, imaginary) pairs, multiplied by the
// complex window (1 + 1i) x Blackman, complex FFT of order 10, power, log10,
// then SpectrumLevel with zero frequency moved to the middle: out[j] takes bin
// 512 + j and out[512 + j] bin j, so negative frequencies lie left of centre.

#include <complex>
#include <cstdint>
#include <vector>

#include "platform/dsp/ComplexFft.h"

namespace dsp {

class FilterSpectrum {
 public:
  static constexpr int kOrder = 10;
  static constexpr size_t kPoints = size_t{1} << kOrder;  // 1024

  FilterSpectrum();
  // pairs: 2 x 1024 values (re, im, re, im, ...); out: 1024 levels.
  void Compute(const int16_t* pairs, int16_t* out);

 private:
  std::vector<std::complex<float>> window_;
  ComplexFft fft_;
  std::vector<std::complex<float>> work_;
  std::vector<float> power_;
};

}  // namespace dsp
