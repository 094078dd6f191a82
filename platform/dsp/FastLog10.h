#pragma once
// Base-10 logarithm of a block of floats, in place. A spectrum takes one log per
// bin and the library call per element dominated its cost, so this one is
// branch-free and vectorises: exponent from the bits, mantissa through a short
// atanh series. Accurate to about one float ulp; log10(0) = -inf, negative
// inputs and NaN give NaN, +inf stays +inf, subnormals are exact enough.

#include <cstddef>

namespace dsp {

void Log10InPlace(float* values, size_t count);

}  // namespace dsp
