/*
 * Computes 16-bit samples and level estimates from each channel's tone list and noise deviation,
 * with channel numbers masked to 0-3.
 */
#include "sim/SignalSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/NoiseHash.h"

namespace sim {

namespace {
double Gaussian(unsigned channel, uint64_t index) {
  // For channels 0-3 the keys index*8 + 0, 2, 4, 6 keep the channels' noise apart, so a value
  // depends only on channel and index.
  const uint64_t key = index * 8 + channel * 2;
  return noise::GaussianRadius(key) * std::cos(noise::GaussianAngle(key));
}
}  // namespace

uint16_t SignalSource::Sample(unsigned channel, uint64_t index, uint32_t rateHz) const {
  const ChannelSignal& signal = channels_[channel & 3];
  double value = 0;
  // When rateHz is 0, t is 0 and every tone contributes sin(0) = 0.
  const double t = rateHz ? static_cast<double>(index) / rateHz : 0;
  for (const Tone& tone : signal.tones)
    value += tone.amplitude * std::sin(2.0 * std::numbers::pi * std::fmod(tone.frequencyHz * t, 1.0));
  if (signal.noise > 0) value += signal.noise * Gaussian(channel, index);
  const double scaled = std::clamp(std::round(value * 32767.0), -32768.0, 32767.0);
  // The cast goes through int16 to give two's complement: -0.5 gives round(-16383.5) = -16384,
  // stored as 0xC000.
  return static_cast<uint16_t>(static_cast<int16_t>(scaled));
}

double SignalSource::Peak(unsigned channel) const {
  const ChannelSignal& signal = channels_[channel & 3];
  double peak = 3.0 * signal.noise;
  for (const Tone& tone : signal.tones) peak += tone.amplitude;
  return std::min(peak, 1.0);
}

double SignalSource::Rms(unsigned channel) const {
  const ChannelSignal& signal = channels_[channel & 3];
  double power = signal.noise * signal.noise;
  // A sine of amplitude a has power a*a/2, so a lone 0.15 tone gives an RMS of about 0.106.
  for (const Tone& tone : signal.tones) power += tone.amplitude * tone.amplitude / 2;
  return std::min(std::sqrt(power), 1.0);
}

}  // namespace sim
