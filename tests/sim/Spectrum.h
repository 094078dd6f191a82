#pragma once
// Spectra as the signal pages compute them (Blackman window, unnormalised
// transform, 10 log10 P - 140 dB), by a plain DFT: enough for blocks of a few
// thousand samples in tests.

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace simtest {

inline double Blackman(size_t n, size_t length) {
  const double x = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(length - 1);
  return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
}

// Power in dB of bins 0 .. length-1 of a windowed complex block.
inline std::vector<double> SpectrumDb(const std::vector<std::complex<double>>& block) {
  const size_t n = block.size();
  std::vector<std::complex<double>> twiddle(n), windowed(n);
  for (size_t k = 0; k < n; ++k) {
    twiddle[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    windowed[k] = block[k] * Blackman(k, n);
  }
  std::vector<double> db(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<double> sum;
    for (size_t m = 0; m < n; ++m) sum += windowed[m] * twiddle[(k * m) % n];
    db[k] = 10.0 * std::log10(std::norm(sum) + 1e-30) - 140.0;
  }
  return db;
}

inline size_t PeakBin(const std::vector<double>& db, size_t first, size_t last) {
  size_t best = first;
  for (size_t k = first; k < last; ++k)
    if (db[k] > db[best]) best = k;
  return best;
}

}  // namespace simtest
