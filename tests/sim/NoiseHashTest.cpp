// The model's hashed noise: finite everywhere, and standard normal in its
// moments, so that the ADC's and the DDC's noise levels mean what they say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "sim/NoiseHash.h"

namespace {

TEST(NoiseHash, UniformStaysInsideTheOpenInterval) {
  // Mix(0) is 0: the key that would give log(0) without the half step.
  for (uint64_t key : {uint64_t{0}, uint64_t{1}, std::numeric_limits<uint64_t>::max()}) {
    const double u = sim::noise::Uniform(key);
    EXPECT_GT(u, 0.0) << key;
    EXPECT_LT(u, 1.0) << key;
    EXPECT_TRUE(std::isfinite(sim::noise::GaussianRadius(key))) << key;
  }
}

TEST(NoiseHash, PairsAreStandardNormalAndUncorrelated) {
  constexpr int kPairs = 100000;
  double sumI = 0, sumQ = 0, sumII = 0, sumQQ = 0, sumIQ = 0;
  for (uint64_t n = 0; n < kPairs; ++n) {
    const uint64_t key = sim::noise::Mix(n) << 1;
    const double r = sim::noise::GaussianRadius(key), a = sim::noise::GaussianAngle(key);
    const double i = r * std::cos(a), q = r * std::sin(a);
    sumI += i, sumQ += q, sumII += i * i, sumQQ += q * q, sumIQ += i * q;
  }
  EXPECT_NEAR(sumI / kPairs, 0.0, 0.02);
  EXPECT_NEAR(sumQ / kPairs, 0.0, 0.02);
  EXPECT_NEAR(sumII / kPairs, 1.0, 0.02);
  EXPECT_NEAR(sumQQ / kPairs, 1.0, 0.02);
  EXPECT_NEAR(sumIQ / kPairs, 0.0, 0.02);
}

}  // namespace
