/*
 * Squared magnitude of each value, from its parts directly, with none of the square root std::abs
 * takes.
 */
#include "platform/dsp/PowerSpectrum.h"

namespace dsp {

void PowerSpectrum(const std::complex<float>* in, float* out, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    const float re = in[k].real();
    const float im = in[k].imag();
    out[k] = re * re + im * im;
  }
}

}  // namespace dsp
