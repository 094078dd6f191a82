#pragma once
// Power of complex values: out[k] = re^2 + im^2.

#include <complex>
#include <cstddef>

namespace dsp {

void PowerSpectrum(const std::complex<float>* in, float* out, size_t count);

}  // namespace dsp
