#include "platform/dsp/SpectrumLevel.h"

#include <cmath>

namespace dsp {

int16_t SpectrumLevel(float log10Power) {
  const float level = (log10Power - 14.0f) * 1000.0f;
  if (std::isnan(level)) return INT16_MIN;
  if (level <= static_cast<float>(INT16_MIN)) return INT16_MIN;
  if (level >= static_cast<float>(INT16_MAX)) return INT16_MAX;
  return static_cast<int16_t>(level);  // truncation towards zero
}

}  // namespace dsp
