#pragma once
// The 16-bit level the graph shows for a log10 power: trunc((lg - 14) x 1000),
// so 0 is a power of 10^14. Levels beyond the 16-bit range (an all-zero block
// gives lg = -inf) are held at the range's ends instead of wrapping; NaN gives
// the bottom.

#include <cstddef>
#include <cstdint>

namespace dsp {

inline int16_t SpectrumLevel(float log10Power) {
  float level = (log10Power - 14.0f) * 1000.0f;
  level = level > -32768.0f ? level : -32768.0f;  // also catches NaN
  level = level < 32767.0f ? level : 32767.0f;
  return static_cast<int16_t>(static_cast<int>(level));  // truncation towards zero
}

// The levels of a block, out[i] = SpectrumLevel(log10Power[i]).
void SpectrumLevels(const float* log10Power, int16_t* out, size_t count);

}  // namespace dsp
