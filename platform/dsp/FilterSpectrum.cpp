/*
 * Turns one block of interleaved DDC pairs into graph levels. Compute multiplies each pair by the
 * precomputed complex window into work_, transforms work_ in place, then puts power and log10 in
 * power_. Two SpectrumLevels calls then write the halves swapped.
 */
#include "platform/dsp/FilterSpectrum.h"

#include "platform/dsp/BlackmanWindow.h"
#include "platform/dsp/FastLog10.h"
#include "platform/dsp/PowerSpectrum.h"
#include "platform/dsp/SpectrumLevel.h"

namespace dsp {
namespace {

std::vector<std::complex<float>> ComplexWindow(size_t n) {
  const std::vector<float> w = BlackmanWindow(n);
  std::vector<std::complex<float>> c(n);
  // The factor (1 + 1i) scales each window value by sqrt 2 and turns it by 45 degrees.
  for (size_t i = 0; i < n; ++i) c[i] = std::complex<float>(1.0f, 1.0f) * w[i];
  return c;
}

}  // namespace

FilterSpectrum::FilterSpectrum()
    : window_(ComplexWindow(kPoints)), fft_(kOrder), work_(kPoints), power_(kPoints) {}

void FilterSpectrum::Compute(const int16_t* pairs, int16_t* out) {
  for (size_t n = 0; n < kPoints; ++n) {
    // Written out: std::complex's operator* goes through the slow NaN-aware path.
    const float re = static_cast<float>(pairs[2 * n]);
    const float im = static_cast<float>(pairs[2 * n + 1]);
    const float wr = window_[n].real();
    const float wi = window_[n].imag();
    work_[n] = {re * wr - im * wi, re * wi + im * wr};
  }
  // Passing the same array as input and output is allowed, because ComplexFft copies through its
  // own buffer.
  fft_.Forward(work_.data(), work_.data());
  PowerSpectrum(work_.data(), power_.data(), kPoints);
  Log10InPlace(power_.data(), kPoints);
  const size_t half = kPoints / 2;
  SpectrumLevels(power_.data() + half, out, half);
  SpectrumLevels(power_.data(), out + half, half);
}

}  // namespace dsp
