#pragma once
// What the ADC digitises on its four inputs: a sum of tones plus Gaussian noise
// per channel, sampled at the synthesiser's rate as 16-bit two's complement.
// Noise comes from a hash of the sample index, so a sample is the same however
// often it is asked for.

#include <array>
#include <cstdint>

#include "sim/SimConfig.h"

namespace sim {

class SignalSource {
 public:
  explicit SignalSource(const std::array<ChannelSignal, 4>& channels) : channels_(channels) {}

  uint16_t Sample(unsigned channel, uint64_t index, uint32_t rateHz) const;
  const ChannelSignal& Channel(unsigned channel) const { return channels_[channel & 3]; }
  // Level measures of one channel, as fractions of full scale.
  double Peak(unsigned channel) const;
  double Rms(unsigned channel) const;

 private:
  std::array<ChannelSignal, 4> channels_;
};

}  // namespace sim
