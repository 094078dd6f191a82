#pragma once
// The model's noise: values hashed from a key (a sample's index and what it
// belongs to) instead of drawn from a generator, so that a sample is the same
// however, and in whatever order, its stream is read. The ADC inputs and the
// DDC outputs both take their noise from here.

#include <cmath>
#include <cstdint>
#include <numbers>

namespace sim::noise {

// A 64-bit finaliser: every input bit reaches every output bit.
constexpr uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  return x ^ (x >> 33);
}

// Uniform in (0, 1), never 0, so that its logarithm is finite.
inline double Uniform(uint64_t key) { return (static_cast<double>(Mix(key) >> 11) + 0.5) * 0x1.0p-53; }

// A pair of independent standard normal values (Box-Muller) from keys key and
// key + 1: the radius and the angle; radius x cos(angle) and radius x
// sin(angle) are the two values.
inline double GaussianRadius(uint64_t key) { return std::sqrt(-2.0 * std::log(Uniform(key))); }
inline double GaussianAngle(uint64_t key) { return 2.0 * std::numbers::pi * Uniform(key + 1); }

}  // namespace sim::noise
