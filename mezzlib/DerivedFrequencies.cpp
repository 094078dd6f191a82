/*
 * Derives the rates a channel page shows from stored registers. The routing word decides where
 * each channel's filter input and NCO come from. The CIC field gives the CIC output rate, and
 * walking the filter program turns an input rate into an output rate. FilterInputRate reads the
 * rates of feeding channels from an array the caller fills, so callers derive channel 0 first and
 * work upward.
 */
#include "mezzlib/DerivedFrequencies.h"

#include <limits>

#include "mezzlib/FIRInstruction.h"
#include "mezzlib/InputCodec.h"

namespace vornex {
namespace {

bool Bit(uint32_t word, int bit) { return (word >> bit) & 1; }

// Channel 1 with bit 10 set: channel 0's output or channel 0's CIC output.
FilterInput FromChannel0(uint32_t routing) {
  // Bit 12 chooses between channel 0's filtered output and its CIC output.
  return Bit(routing, 12) ? FilterInput{FilterInput::kOutputOf, 0} : FilterInput{FilterInput::kCicOf, 0};
}

// Clamps a 64-bit rate to 32 bits, so a program that multiplies past 4294967295 Hz shows the
// largest value instead of a wrapped one.
uint32_t Saturate(uint64_t rate) {
  return rate > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : static_cast<uint32_t>(rate);
}

}  // namespace

// Bits 10, 9 and 8 hand channels 1, 2 and 3 to another channel's samples. With the bit clear, or
// for channel 0 or any other number, the channel filters its own CIC output. For channel 3 the
// sources are tried in the order bit 14, bit 15, bit 13, then channel 0.
FilterInput FilterInputOf(uint32_t routing, int channel) {
  switch (channel) {
    case 1:
      return Bit(routing, 10) ? FromChannel0(routing) : FilterInput{FilterInput::kOwnCic, 1};
    case 2:
      if (!Bit(routing, 9)) return {FilterInput::kOwnCic, 2};
      return Bit(routing, 13) ? FilterInput{FilterInput::kOutputOf, 1} : FromChannel0(routing);
    case 3:
      if (!Bit(routing, 8)) return {FilterInput::kOwnCic, 3};
      if (Bit(routing, 14)) return {FilterInput::kOutputOf, 2};
      if (Bit(routing, 15)) return {FilterInput::kCicOf, 2};
      if (Bit(routing, 13)) return {FilterInput::kOutputOf, 1};
      return FromChannel0(routing);
    default:
      return {FilterInput::kOwnCic, channel};
  }
}

// Follows the same routing bits as FilterInputOf and recurses through the feeding channel, so a
// chain ends at the channel whose NCO is used. Example: with bits 9, 13 and 10 set, channel 2 goes
// to channel 1, which goes to channel 0.
int NcoSourceOf(uint32_t routing, int channel) {
  switch (channel) {
    case 1:
      return Bit(routing, 10) ? 0 : 1;
    case 2:
      if (!Bit(routing, 9)) return 2;
      return Bit(routing, 13) ? NcoSourceOf(routing, 1) : 0;
    case 3:
      if (!Bit(routing, 8)) return 3;
      if (Bit(routing, 14)) return NcoSourceOf(routing, 2);
      if (Bit(routing, 15)) return 2;
      return Bit(routing, 13) ? NcoSourceOf(routing, 1) : 0;
    default:
      return 0;
  }
}

uint32_t CicOutputRate(const ChannelConfig& channel, uint32_t clock) {
  // Register 0x02 holds the CIC decimation minus one, so the divisor is never zero. A 100000000 Hz
  // clock and a field of 9 give 10000000 Hz.
  return clock / ((channel.control[0x02] & 0xFFFF) + 1);
}

int64_t CarrierFrequency(const ChipConfig& chip, int channel, uint32_t clock) {
  const int source = NcoSourceOf(chip.globals[0x01], channel);
  // Example: register 0x05 of 0xC0000000 with a 100000000 Hz clock gives an NCO frequency of
  // 25000000 Hz, shown as 75000000 Hz after adding half the clock.
  return NcoFrequency(chip.channels[source].control[0x05], clock) + static_cast<int64_t>(clock / 2);
}

std::optional<uint32_t> WalkProgramRate(const ChannelConfig& channel, uint32_t inputRate) {
  // The 56-bit resampler ratio is rebuilt from the 32 bits in 0x07 and the high 24 bits of 0x08;
  // 2^56 stands for a ratio of one.
  const uint64_t ratio = (static_cast<uint64_t>(channel.control[0x07]) << 24) | (channel.control[0x08] >> 8);
  uint64_t rate = inputRate;
  int filters = 0;
  // Only slots 0 to 30 are read; running past them without an end instruction yields no rate.
  // Opcodes 1 to 4 divide by their decimation, the resampler scales by ratio/2^56 in 128-bit
  // arithmetic, and the interpolator doubles. Example: 1000000 Hz through a decimate-by-4 stage
  // and an interpolator gives 500000 Hz.
  for (int slot = 0; slot < fir::kSlots - 1; ++slot) {
    CFIRInstruction in;
    in.Load(&channel.instructions[4 * slot]);
    if (in.GetType() == CFIRInstruction::kEnd) return Saturate(rate);
    if (in.GetType() != CFIRInstruction::kFilter) continue;
    const uint32_t op = in.Opcode();
    // A decimation of 0 can only come from a foreign file; it leaves the rate.
    if (op >= 1 && op <= 4 && in.Decimation() != 0) rate /= in.Decimation();
    if (op == fir::kOpResampler) rate = static_cast<uint64_t>((static_cast<unsigned __int128>(ratio) * rate) >> 56);
    if (op == fir::kOpInterpolator) rate *= 2;
    // The eleventh filter instruction ends the walk with a rate even when no end instruction has
    // been met.
    if (++filters == 11) return Saturate(rate);
  }
  return std::nullopt;
}

// kOutputOf reads outputRates, so the feeding channel's output rate must already be stored there;
// both CIC cases compute from the clock instead.
uint32_t FilterInputRate(const ChipConfig& chip, int channel, uint32_t clock, const uint32_t outputRates[4]) {
  const FilterInput input = FilterInputOf(chip.globals[0x01], channel);
  switch (input.kind) {
    case FilterInput::kCicOf:
      return CicOutputRate(chip.channels[input.channel], clock);
    case FilterInput::kOutputOf:
      return outputRates[input.channel];
    default:
      return CicOutputRate(chip.channels[channel], clock);
  }
}

}  // namespace vornex
