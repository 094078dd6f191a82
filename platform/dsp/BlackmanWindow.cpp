/*
 * Computes the symmetric Blackman window in double precision and rounds each value to float; both
 * ends come out as zero.
 */
#include "platform/dsp/BlackmanWindow.h"

#include <cmath>
#include <numbers>

namespace dsp {

std::vector<float> BlackmanWindow(size_t n) {
  std::vector<float> w(n, 1.0f);
  if (n < 2) return w;
  const double step = 2.0 * std::numbers::pi / static_cast<double>(n - 1);
  for (size_t i = 0; i < n; ++i) {
    const double a = step * static_cast<double>(i);
    w[i] = static_cast<float>(0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a));
  }
  return w;
}

}  // namespace dsp
