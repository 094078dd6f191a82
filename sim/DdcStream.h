#pragma once
// The output of one DDC channel as a stream of complex samples (I, Q as signed
// 16-bit), computed per input component in the frequency domain: every tone
// of the ADC input is two complex components that the NCO moves down by the
// carrier and the chain weighs by its response; input noise reaches the
// output as complex Gaussian noise of the chain's noise gain. The noise is
// the input's: channels that take the same input through the same chain and
// time origin see the same realisation, as they would on the chip. Samples are
// those of output index m = 0, 1, ... counted from the channel's time origin;
// a synchronisation puts every channel at origin 0 and index 0, so channels
// with the same settings line up; an unsynchronised channel runs from an
// origin of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/DdcChain.h"
#include "sim/SimConfig.h"

namespace sim {

struct DdcSample {
  int16_t i = 0, q = 0;
};

class DdcStream {
 public:
  // seed: tells this channel's free-running origin from the others'.
  explicit DdcStream(uint64_t seed) : seed_(seed) { Unsync(); }

  // The chain and input changed: components are worked out again on the next read.
  void SetChain(const DdcChain& chain, const ChannelSignal* input);
  void Sync();    // origin 0, index 0
  void Unsync();  // free running again (after a chip reset)
  // Stuck: every later sample repeats the last one produced (a fault).
  void SetStuck(bool stuck) { stuck_ = stuck; }

  void Next(DdcSample* out, size_t count);

 private:
  struct Component {
    double re, im;     // amplitude at index 0, output units
    double cycles;     // phase advance per output sample, in cycles
  };

  void Recompute();
  void Compute(DdcSample* out, size_t count);

  uint64_t seed_;
  const ChannelSignal* input_ = nullptr;
  uint64_t origin_ = 0, index_ = 0;
  DdcChain chain_;
  std::vector<Component> components_;
  double noiseDeviation_ = 0;  // per I and per Q, output units
  uint64_t noiseSeed_ = 0;     // the input, the chain and the origin the noise follows
  bool stuck_ = false, haveLast_ = false;
  DdcSample last_;
};

}  // namespace sim
