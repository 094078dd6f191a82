/*
 * Applies the inline SpectrumLevel to each element in turn.
 */
#include "platform/dsp/SpectrumLevel.h"

namespace dsp {

void SpectrumLevels(const float* log10Power, int16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = SpectrumLevel(log10Power[i]);
}

}  // namespace dsp
