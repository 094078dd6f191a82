#pragma once
// The ISL5216's data memory as its documentation counts it for one channel's
// filter program: the buffers of the half-band stages together must stay
// below 384 words. The resampler's and interpolators' buffers are not part of
// that count. The mezzanine library checks a chain by this rule before it
// stores it, and the board model runs every chain that passes it.

#include <cstdint>

inline constexpr uint32_t kHalfBandMemoryWords = 384;

constexpr bool HalfBandBuffersFit(uint32_t words) { return words < kHalfBandMemoryWords; }
