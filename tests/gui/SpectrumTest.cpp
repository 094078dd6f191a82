/*
 * Tests the DSP parts of the spectrum displays against plain references. The real and complex FFTs
 * are compared with a direct DFT, the Blackman window with its formula and symmetry, and the fast
 * in-place log10 with the library over the float range and on special values. The tests also check
 * the mapping from log10 power to a 16-bit level and the two spectrum computations built on these.
 * The level scale is (log10 power - 14) x 1000, cut toward zero and held within int16, so level 0
 * is a power of 10^14 and one dB is 100 levels. AdcSpectrum turns 2048 real samples into 1024
 * levels. FilterSpectrum turns 1024 interleaved I/Q pairs into 1024 levels, with zero frequency in
 * the middle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

#include "platform/dsp/AdcSpectrum.h"
#include "platform/dsp/BlackmanWindow.h"
#include "platform/dsp/ComplexFft.h"
#include "platform/dsp/FastLog10.h"
#include "platform/dsp/FilterSpectrum.h"
#include "platform/dsp/RealFft.h"
#include "platform/dsp/SpectrumLevel.h"

namespace {

using std::numbers::pi;

std::vector<std::complex<double>> DirectDft(const std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  std::vector<std::complex<double>> out(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0;
    // Reducing k times i modulo n before scaling keeps the angle small, so large indexes do not
    // lose precision.
    for (size_t i = 0; i < n; ++i) sum += x[i] * std::polar(1.0, -2.0 * pi * double((k * i) % n) / double(n));
    out[k] = sum;
  }
  return out;
}

// A fixed-seed linear congruential generator: 16 bits taken 8 above the bottom of the state,
// shifted to -32768..32767, so runs repeat exactly.
std::vector<float> Noise(size_t n, unsigned seed) {
  std::vector<float> v(n);
  for (auto& x : v) {
    seed = seed * 1103515245u + 12345u;
    x = static_cast<float>(static_cast<int>((seed >> 8) & 0xFFFF) - 32768);
  }
  return v;
}

TEST(Fft, RealForwardMatchesDirectDftUnnormalised) {
  dsp::RealFft fft(11);
  // Order 11 means 2^11 = 2048 points; the real transform returns bins 0 through N/2, which is
  // 1025 values.
  ASSERT_EQ(fft.Size(), 2048u);
  const auto x = Noise(2048, 1);
  std::vector<std::complex<float>> out(1025);
  fft.Forward(x.data(), out.data());
  const auto ref = DirectDft({x.begin(), x.end()});
  for (size_t k = 0; k <= 1024; ++k) {
    // The tolerance scales with the largest sample times N, the largest size any bin could reach.
    EXPECT_NEAR(out[k].real(), ref[k].real(), 1e-4 * 32768 * 2048) << k;
    EXPECT_NEAR(out[k].imag(), ref[k].imag(), 1e-4 * 32768 * 2048) << k;
  }
  // Bin 0 is the plain sum of the samples, so matching it within 1.0 shows no scaling was applied.
  EXPECT_NEAR(out[0].real(), ref[0].real(), 1.0) << "no 1/N factor";
}

TEST(Fft, ComplexForwardMatchesDirectDft) {
  dsp::ComplexFft fft(10);
  const auto re = Noise(1024, 2), im = Noise(1024, 3);
  std::vector<std::complex<float>> z(1024);
  std::vector<std::complex<double>> zd(1024);
  for (size_t i = 0; i < 1024; ++i) {
    z[i] = {re[i], im[i]};
    zd[i] = {re[i], im[i]};
  }
  // The complex transform is run in place, with the same buffer as input and output.
  fft.Forward(z.data(), z.data());
  const auto ref = DirectDft(zd);
  for (size_t k = 0; k < 1024; ++k) {
    EXPECT_NEAR(z[k].real(), ref[k].real(), 1e-4 * 32768 * 1024) << k;
    EXPECT_NEAR(z[k].imag(), ref[k].imag(), 1e-4 * 32768 * 1024) << k;
  }
}

TEST(Window, BlackmanStandardValues) {
  const auto w = dsp::BlackmanWindow(2048);
  EXPECT_NEAR(w[0], 0.0, 1e-7);
  EXPECT_NEAR(w[2047], 0.0, 1e-7);
  // Symmetric, peak 1 in the middle of an odd-length window.
  const auto odd = dsp::BlackmanWindow(5);
  EXPECT_NEAR(odd[2], 1.0, 1e-7);
  // For N = 5 the formula 0.42 - 0.5 cos(2πn/(N-1)) + 0.08 cos(4πn/(N-1)) at n = 1 gives angles
  // π/2 and π.
  EXPECT_NEAR(odd[1], 0.42 - 0.5 * std::cos(pi / 2) + 0.08 * std::cos(pi), 1e-7);
  // Symmetry means w[n] equals w[N-1-n]: 2047 - 100 = 1947.
  EXPECT_NEAR(w[100], w[1947], 1e-7);
}

TEST(FastLog10, MatchesLibraryOverTheFloatRange) {
  // A step factor of 1.0137 visits about 12,500 points between 1e-37 and 1e37; the error allowed
  // grows with the size of the result but never drops below 2e-6.
  for (float x = 1e-37f; x < 1e37f; x *= 1.0137f) {
    float v = x;
    dsp::Log10InPlace(&v, 1);
    EXPECT_NEAR(v, std::log10(double(x)), 2e-6 * std::max(1.0, std::abs(std::log10(double(x))))) << x;
  }
}

TEST(FastLog10, SpecialValues) {
  struct Case { float in; float expected; };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{1.0f, 0.0f}, {10.0f, 1.0f}, {1e14f, 14.0f}, {0.0f, -inf}, {inf, inf},
                        {1e-40f, -40.0f}, {std::numeric_limits<float>::denorm_min(), -44.8534694f}};
  for (const Case& c : cases) {
    float v = c.in;
    dsp::Log10InPlace(&v, 1);
    if (std::isinf(c.expected)) EXPECT_EQ(v, c.expected) << c.in;
    else EXPECT_NEAR(v, c.expected, 1e-5) << c.in;
  }
  float negative[] = {-1.0f, std::numeric_limits<float>::quiet_NaN()};
  // Both negative and NaN inputs must come out as NaN.
  dsp::Log10InPlace(negative, 2);
  EXPECT_TRUE(std::isnan(negative[0]));
  EXPECT_TRUE(std::isnan(negative[1]));
}

TEST(SpectrumLevel, TruncatesAndHoldsTheRange) {
  struct Case { float lg; int16_t level; };
  // 14.0015 gives 1.5, cut to 1; 13.9985 gives -1.5, cut toward zero to -1; 10 gives -4000; 50
  // would give 36000 and is held at INT16_MAX; minus infinity and NaN give INT16_MIN.
  const Case cases[] = {{14.0f, 0},        {14.0015f, 1},      {13.9985f, -1},     {10.0f, -4000},
                        {-std::numeric_limits<float>::infinity(), INT16_MIN},    {50.0f, INT16_MAX},
                        {std::numeric_limits<float>::quiet_NaN(), INT16_MIN}};
  for (const Case& c : cases) EXPECT_EQ(dsp::SpectrumLevel(c.lg), c.level) << c.lg;
}

TEST(AdcSpectrum, FullScaleSineIsNearZeroDecibels) {
  dsp::AdcSpectrum spectrum;
  std::vector<int16_t> x(2048), out(1024);
  const double bin = 200.0;  // on a bin centre
  // 200 whole cycles in 2048 samples put the tone exactly at bin 200.
  for (size_t n = 0; n < 2048; ++n) x[n] = static_cast<int16_t>(std::lround(32767 * std::sin(2 * pi * bin * n / 2048)));
  spectrum.Compute(x.data(), out.data());
  const auto peak = std::max_element(out.begin(), out.end()) - out.begin();
  EXPECT_EQ(peak, 200);
  // Readout in dB is level x 0.01: a full-scale sine lands near 0 dB, exactly
  // at (amplitude x window sum / 2)^2 relative to 10^14 for a tone on a bin.
  const auto window = dsp::BlackmanWindow(2048);
  const double sum = std::accumulate(window.begin(), window.end(), 0.0);
  // The amplitude is halved because a real sine splits its energy between the positive and
  // negative frequency.
  const double expected = (std::log10(std::pow(32767 * sum / 2, 2)) - 14) * 1000;
  EXPECT_NEAR(out[200], expected, 2.0);
  EXPECT_NEAR(out[200] * 0.01, 0.0, 3.5) << out[200];
  // 5000 levels are 50 dB.
  EXPECT_LT(out[100], out[200] - 5000) << "far from the tone the window keeps leakage low";
}

TEST(AdcSpectrum, FirstThreeBinsEqualTheFourthAndReversalMirrors) {
  dsp::AdcSpectrum spectrum;
  std::vector<int16_t> x(2048), out(1024), reversed(1024);
  // The DC offset of 5000 and the tone between bins (37.3 cycles) fill the lowest bins, which are
  // expected to be overwritten with the value of bin 3.
  for (size_t n = 0; n < 2048; ++n) x[n] = static_cast<int16_t>(5000 + 3000 * std::sin(2 * pi * 37.3 * n / 2048));
  spectrum.Compute(x.data(), out.data());
  EXPECT_EQ(out[0], out[3]);
  EXPECT_EQ(out[1], out[3]);
  EXPECT_EQ(out[2], out[3]);
  // The third argument reverses the output order: out[k] lands at 1023 - k.
  spectrum.Compute(x.data(), reversed.data(), true);
  for (size_t k = 0; k < 1024; ++k) EXPECT_EQ(reversed[k], out[1023 - k]) << k;
}

TEST(AdcSpectrum, SilenceGivesTheBottomLevelNotGarbage) {
  dsp::AdcSpectrum spectrum;
  // The output is prefilled with 1 so that a bin left unwritten would show.
  std::vector<int16_t> x(2048, 0), out(1024, 1);
  spectrum.Compute(x.data(), out.data());
  for (int16_t v : out) EXPECT_EQ(v, INT16_MIN);
}

TEST(FilterSpectrum, QuarterRateTonesPeakAt768And256) {
  dsp::FilterSpectrum spectrum;
  struct Case { double cycles; long peak; };
  // +0.25 cycles per sample is FFT bin 256, moved up by 512 to 768; -0.25 is bin 768, moved to
  // 256; zero frequency lands at 512.
  const Case cases[] = {{+0.25, 768}, {-0.25, 256}, {0.0, 512}};
  for (const Case& c : cases) {
    std::vector<int16_t> pairs(2048), out(1024);
    for (size_t n = 0; n < 1024; ++n) {
      pairs[2 * n] = static_cast<int16_t>(std::lround(16000 * std::cos(2 * pi * c.cycles * n)));
      pairs[2 * n + 1] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * pi * c.cycles * n)));
    }
    spectrum.Compute(pairs.data(), out.data());
    EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), c.peak) << c.cycles;
  }
}

TEST(FilterSpectrum, LevelsFollowTheDirectTransform) {
  dsp::FilterSpectrum spectrum;
  std::vector<int16_t> pairs(2048), out(1024);
  const auto re = Noise(1024, 7), im = Noise(1024, 8);
  std::vector<std::complex<double>> z(1024);
  const auto w = dsp::BlackmanWindow(1024);
  for (size_t n = 0; n < 1024; ++n) {
    pairs[2 * n] = static_cast<int16_t>(re[n]);
    pairs[2 * n + 1] = static_cast<int16_t>(im[n]);
    // The reference multiplies each pair by (1 + i) and the window, as the level match requires.
    z[n] = std::complex<double>(re[n], im[n]) * std::complex<double>(1, 1) * double(w[n]);
  }
  spectrum.Compute(pairs.data(), out.data());
  const auto ref = DirectDft(z);
  for (size_t j = 0; j < 1024; ++j) {
    // Output j shows FFT bin (j + 512) mod 1024, which puts negative frequencies in the first
    // half.
    const size_t bin = j < 512 ? 512 + j : j - 512;
    const double level = (std::log10(std::norm(ref[bin])) - 14) * 1000;
    EXPECT_NEAR(out[j], level, 2.0) << j;
  }
}

}  // namespace
