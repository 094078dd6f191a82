#pragma once
// The 16-bit level the graph shows for a log10 power: trunc((lg - 14) x 1000),
// so 0 is a power of 10^14. Levels beyond the 16-bit range (an all-zero block
// gives lg = -inf) are held at the range's ends instead of wrapping.

#include <cstddef>
#include <cstdint>

namespace dsp {

int16_t SpectrumLevel(float log10Power);

}  // namespace dsp
