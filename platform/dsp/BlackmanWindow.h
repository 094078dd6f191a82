#pragma once
// The standard Blackman window, w[n] = 0.42 - 0.5 cos(2 pi n / (N - 1)) + 0.08 cos(4 pi n / (N - 1)).

#include <cstddef>
#include <vector>

namespace dsp {

// The window of length n (n >= 2; a length of 0 or 1 gives that many ones).
std::vector<float> BlackmanWindow(size_t n);

}  // namespace dsp
