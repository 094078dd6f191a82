#pragma once
// What one ISL5216 channel does to its input, worked out from its registers
// rather than played instruction by instruction: the ADC input it takes, the
// carrier its NCO mixes to 0 Hz, the CIC and filter program's response and
// decimation, the gain and the output word width. Frequencies and rates
// follow the chip's register formulas exactly (carrier = clock/2 - W clock/2^32
// with W register 0x05 as signed; CIC rate = clock / (register 0x02 + 1); the
// filter program divides by each stage's decimation, the resampler scales by
// T/2^56, the interpolator doubles). A configuration the chip cannot run
// (no end instruction, a decimation of 0, half-band buffers past the chip's
// memory as common/HalfBandMemory.h counts them, an unknown CIC order, a rate
// of 0) gives an invalid chain: the channel then outputs zeros.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace sim {

// A channel's registers as the chip holds them.
struct DdcChannelRegisters {
  const uint32_t* control = nullptr;       // 29 control words
  const uint32_t* instructions = nullptr;  // 128 instruction words
};

struct DdcChipRegisters {
  std::array<DdcChannelRegisters, 4> channels;
  uint32_t routing = 0;  // global 0xF801
};

struct DdcChain {
  struct Stage {
    enum class Kind { Lowpass, Resampler, Interpolator, PassThrough } kind = Kind::PassThrough;
    double inRate = 0, outRate = 0;
    std::vector<double> taps;  // Lowpass: zero-phase half, taps[0] the centre
  };

  bool valid = false;
  int input = -1;            // ADC channel 0-3 (AIN-DIN), -1 for none (the MCU inputs)
  double clockHz = 0;        // the chip's sample clock
  double carrierHz = 0;      // input frequency that lands at 0 Hz
  unsigned cicOrder = 0, cicDecimation = 1;
  double cicGain = 0;        // the CIC's growth after its shifter
  std::vector<Stage> stages; // the filter program's stages, in order
  double outputRate = 0;     // Hz
  double gain = 0;           // AGC gain (its lower limit), linear
  unsigned outputBits = 16;  // width of the I word on the serial output
  double noiseGain = 0;      // mean |H|^2 over the input band: white input noise power to output

  // Gain of CIC and filter program (zero phase) for a component at f Hz after mixing.
  double Response(double f) const;
};

// The chain of channel c (0-3) of a chip running at clockHz.
DdcChain BuildDdcChain(const DdcChipRegisters& chip, unsigned channel, double clockHz);

}  // namespace sim
