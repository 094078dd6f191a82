/*
 * Computes log10 element by element with no library call or branch. Log10One takes the exponent e
 * and the mantissa m from the bits of x and narrows m to about [0.707, 1.414]. With s = (m - 1) /
 * (m + 1), it sums the odd series for 2 atanh(s), and log10 x = e log10 2 + 2 atanh(s) log10 e.
 */
#include "platform/dsp/FastLog10.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace dsp {
namespace {

constexpr float kLog10Of2 = 0.30102999566398120f;
constexpr float kLog10OfE = 0.43429448190325182f;
constexpr float kSqrt2 = 1.41421356237309505f;
constexpr float kSubnormalScale = 18446744073709551616.0f;  // 2^64

float Log10One(float x) {
  // Subnormals are scaled into the normal range first.
  const bool subnormal = x < std::numeric_limits<float>::min();
  const float scaled = subnormal ? x * kSubnormalScale : x;
  const uint32_t bits = std::bit_cast<uint32_t>(scaled);
  // Subnormals were multiplied by 2^64, so 64 comes back off the exponent.
  int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 - (subnormal ? 64 : 0);
  float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);  // [1, 2)
  // For x = 3, m = 1.5 > sqrt 2, so m becomes 0.75, the exponent goes from 1 to 2, and s = -1/7.
  const bool high = m > kSqrt2;
  m = high ? m * 0.5f : m;  // [sqrt(1/2), sqrt(2)]
  exponent += high ? 1 : 0;
  const float s = (m - 1.0f) / (m + 1.0f);
  const float s2 = s * s;
  const float series = 1.0f + s2 * (1.0f / 3 + s2 * (1.0f / 5 + s2 * (1.0f / 7 + s2 * (1.0f / 9))));
  const float result = static_cast<float>(exponent) * kLog10Of2 + 2.0f * s * series * kLog10OfE;
  // Zero, negatives, infinity and NaN keep the library's answers.
  const float special = x == 0.0f ? -std::numeric_limits<float>::infinity()
                        : x > 0.0f ? x  // +inf
                                   : std::numeric_limits<float>::quiet_NaN();
  // Both answers are computed for every input and one is selected, which keeps the loop free of
  // branches.
  const bool ordinary = x > 0.0f && x <= std::numeric_limits<float>::max();
  return ordinary ? result : special;
}

}  // namespace

void Log10InPlace(float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = Log10One(values[i]);
}

}  // namespace dsp
