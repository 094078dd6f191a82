#include "sim/DdcStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

#include "sim/NoiseHash.h"

namespace sim {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFullScale = 32767.0;

using noise::Mix;

double Fraction(double x) { return x - std::floor(x); }

// The ADC cannot tell F from F + k x clock: a component is the one of the
// clock's first zone, -clock/2 to clock/2, whatever the rates after it.
double FirstZone(double f, double clock) { return f - clock * std::floor(f / clock + 0.5); }

uint64_t Combine(uint64_t seed, uint64_t value) { return Mix(seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6))); }
uint64_t Combine(uint64_t seed, double value) { return Combine(seed, std::bit_cast<uint64_t>(value)); }

// The same input through the same chain from the same origin gives the same
// noise; any difference in these gives another realisation.
uint64_t NoiseSeed(const DdcChain& chain, uint64_t origin) {
  uint64_t seed = Combine(Mix(static_cast<uint64_t>(chain.input) + 1), origin);
  for (double value : {chain.clockHz, chain.carrierHz, chain.cicGain, chain.outputRate, chain.gain, chain.noiseGain})
    seed = Combine(seed, value);
  seed = Combine(seed, uint64_t{chain.cicOrder} << 32 | chain.cicDecimation);
  return Combine(seed, uint64_t{chain.outputBits});
}

int16_t Quantise(double value, unsigned bits) {
  if (bits == 0 || std::isnan(value)) return 0;
  const auto v = static_cast<int32_t>(std::clamp(std::round(value), -32768.0, 32767.0));
  const int32_t step = 1 << (16 - std::min(bits, 16u));
  return static_cast<int16_t>(v - (((v % step) + step) % step));  // toward minus infinity, as a shorter word
}
}  // namespace

void DdcStream::Unsync() {
  // Somewhere in the first minute of running, different for every channel.
  origin_ = Mix(seed_) % (1ull << 32);
  index_ = 0;
  Recompute();
}

void DdcStream::Sync() {
  origin_ = 0;
  index_ = 0;
  Recompute();
}

void DdcStream::SetChain(const DdcChain& chain, const ChannelSignal* input) {
  chain_ = chain;
  input_ = input;
  Recompute();
}

void DdcStream::Recompute() {
  components_.clear();
  noiseDeviation_ = 0;
  const DdcChain& chain = chain_;
  const ChannelSignal* input = input_;
  if (!chain.valid || !input) return;
  const double scale = kFullScale * chain.gain;
  for (const Tone& tone : input->tones) {
    // A sin(2 pi F n / fs) = (-jA/2) e^(j..) + (jA/2) e^(-j..), each moved down by the carrier.
    for (const double sign : {1.0, -1.0}) {
      const double f = FirstZone(sign * tone.frequencyHz - chain.carrierHz, chain.clockHz);
      const double h = chain.Response(f) * scale * tone.amplitude / 2;
      if (h == 0) continue;
      const double phase = kTwoPi * Fraction(f / chain.clockHz * static_cast<double>(origin_));
      // -j sign h e^(j phase)
      components_.push_back({sign * h * std::sin(phase), -sign * h * std::cos(phase), Fraction(f / chain.outputRate)});
    }
  }
  noiseDeviation_ = input->noise * scale * std::sqrt(chain.noiseGain / 2);
  noiseSeed_ = NoiseSeed(chain, origin_);
}

void DdcStream::Next(DdcSample* out, size_t count) {
  if (stuck_ && count > 0) {
    const size_t fresh = haveLast_ ? 0 : 1;
    Compute(out, fresh);
    std::fill(out + fresh, out + count, last_);
    index_ += count - fresh;
    return;
  }
  Compute(out, count);
}

void DdcStream::Compute(DdcSample* out, size_t count) {
  std::vector<std::complex<double>> at(components_.size()), step(components_.size());
  for (size_t c = 0; c < components_.size(); ++c) {
    const Component& k = components_[c];
    at[c] = std::complex<double>(k.re, k.im) * std::polar(1.0, kTwoPi * Fraction(k.cycles * static_cast<double>(index_)));
    step[c] = std::polar(1.0, kTwoPi * k.cycles);
  }
  for (size_t n = 0; n < count; ++n, ++index_) {
    std::complex<double> v;
    for (size_t c = 0; c < at.size(); ++c) {
      v += at[c];
      at[c] *= step[c];
    }
    if (noiseDeviation_ > 0) {
      const uint64_t key = Mix(noiseSeed_ + index_) << 1;
      const double radius = noiseDeviation_ * noise::GaussianRadius(key);
      const double angle = noise::GaussianAngle(key);
      v += std::complex<double>(radius * std::cos(angle), radius * std::sin(angle));
    }
    out[n] = {Quantise(v.real(), chain_.outputBits), Quantise(v.imag(), chain_.outputBits)};
  }
  if (count > 0) {
    last_ = out[count - 1];
    haveLast_ = true;
  }
}

}  // namespace sim
