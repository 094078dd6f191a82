/*
 * Holds one quad down-converter's registers and turns them into four output streams and a level
 * detector. Read and Write mask the address to 16 bits and find storage through Locate. Every
 * stored write marks the chains stale. RefreshChains rebuilds each channel's DdcChain only after
 * such a write or a change of sample rate, and Output and Synchronise call it before they touch
 * the streams. The detector arms on a write to its result register, and DetectorReady compares the
 * machine-clock time since then with the interval set in the detector control register.
 */
#include "sim/Isl5216.h"

#include <cmath>

namespace sim {

// Each stream is built with 4 * position + channel + 1, so position 1 gives 5 to 8 and no two
// positions share a number.
Isl5216::Isl5216(const SignalSource& source, unsigned inputChannel, const ClockSynth& clock, unsigned position)
    : source_(source),
      inputChannel_(inputChannel),
      clock_(clock),
      streams_{DdcStream(4 * position + 1), DdcStream(4 * position + 2), DdcStream(4 * position + 3),
               DdcStream(4 * position + 4)} {}

uint32_t* Isl5216::Locate(uint32_t address) {
  address &= 0xFFFF;
  // The global registers run upward from 0xF800, so 0xF805 is globals_[5]. Anything from 0xF840 up
  // maps to nothing.
  if (address >= 0xF800) return address < 0xF800 + kGlobalRegisters ? &globals_[address - 0xF800] : nullptr;
  // Below 0xF800, the top nibble picks the channel: 0x2105 is channel 2, local offset 0x105,
  // instruction word 5. Nibbles 4 to 0xF map to nothing.
  const unsigned c = address >> 12;
  const uint32_t local = address & 0xFFF;
  if (c >= kChannels) return nullptr;
  Channel& ch = channels_[c];
  if (local < kControlRegisters) return &ch.control[local];
  if (local >= 0x100 && local < 0x100 + kInstructionWords) return &ch.instructions[local - 0x100];
  if (local >= 0x440 && local < 0x440 + kCoefficientWords) return &ch.coefficients[local - 0x440];
  return nullptr;
}

uint32_t Isl5216::Read(uint32_t address) {
  address &= 0xFFFF;
  // The result is computed on each read, not stored. It reads 0 until the measuring interval has
  // passed.
  if (address == kDetectorResult) return DetectorReady() ? DetectorResult() : 0;
  uint32_t* reg = Locate(address);
  if (!reg) return 0;
  // With no drive on its input loop the AGC rests at its lower gain limit.
  if ((address & 0xFFF) == kAgcGain && address < 0xF800 && *reg == 0)
    return channels_[address >> 12].control[kAgcLimits] & 0xFFFF;
  return *reg;
}

void Isl5216::Write(uint32_t address, uint32_t value) {
  address &= 0xFFFF;
  uint32_t* reg = Locate(address);
  if (!reg) return;
  // The mask is applied before the store, so neither the register nor any chain built from it ever
  // holds a dropped bit. Every entry for the address is applied.
  for (const auto& [dropped, mask] : dropped_)
    if (dropped == address) value &= ~mask;
  *reg = value;
  // Any stored write, even one the chains do not use, forces the next Output or Synchronise to
  // rebuild the chains.
  chainsStale_ = true;
  // Only global registers are counted; Writes answers 0 for channel registers.
  if (address >= 0xF800) ++globalWrites_[address - 0xF800];
  // The strobe acts after the store, so the chains rebuilt inside Synchronise already see this
  // write.
  if (address == kSyncStrobe1 || address == kSyncStrobe2) Synchronise();
  // Writing the result register re-arms the detector and restarts its interval. The written value
  // is stored, but reads of this address never return it.
  if (address == kDetectorResult) {
    armedAt_ = machine::Clock::now();
    armed_ = true;
  }
}

void Isl5216::Reset() {
  // Registers are zeroed, but the dropped-bit list and the global write counts survive a reset.
  channels_ = {};
  globals_ = {};
  armed_ = false;
  chainsStale_ = true;
  for (DdcStream& stream : streams_) stream.Unsync();
}

DdcChipRegisters Isl5216::View() const {
  DdcChipRegisters view;
  for (unsigned c = 0; c < kChannels; ++c)
    view.channels[c] = {channels_[c].control.data(), channels_[c].instructions.data()};
  view.routing = globals_[kRouting - 0xF800];
  return view;
}

void Isl5216::RefreshChains() {
  const uint32_t clockHz = clock_.SampleRateHz();
  // The rebuild is skipped only when no write has come since the last build and the sample rate is
  // unchanged.
  if (!chainsStale_ && clockHz == chainClockHz_) return;
  const DdcChipRegisters view = View();
  for (unsigned c = 0; c < kChannels; ++c) {
    const DdcChain chain = BuildDdcChain(view, c, clockHz);
    // A negative input means the chain has no source, so the stream gets null.
    streams_[c].SetChain(chain, chain.input >= 0 ? &source_.Channel(static_cast<unsigned>(chain.input)) : nullptr);
  }
  chainsStale_ = false;
  chainClockHz_ = clockHz;
}

void Isl5216::Output(unsigned channel, DdcSample* out, size_t count) {
  RefreshChains();
  // Masking with 3 keeps any channel number among the four streams, so channel 5 reads channel 1.
  streams_[channel & 3].Next(out, count);
}

void Isl5216::Synchronise() {
  RefreshChains();
  for (DdcStream& stream : streams_) stream.Sync();
}

DdcChain Isl5216::Chain(unsigned channel) {
  // The chain is built fresh from the registers, so this call neither refreshes the streams nor
  // clears the stale flag.
  return BuildDdcChain(View(), channel & 3, clock_.SampleRateHz());
}

// Ready one measuring interval after re-arming (interval field + 2 samples at
// the chip clock; the continuous mode measures over the same span).
bool Isl5216::DetectorReady() {
  const uint32_t clockHz = clock_.SampleRateHz();
  // A stopped clock (0 Hz) would divide by zero below, so the detector never becomes ready while
  // the clock is stopped.
  if (!armed_ || clockHz == 0) return false;
  const uint32_t control = globals_[kDetectorControl - 0xF800];
  // For example, with 98 in the low 16 bits and a 1 MHz clock, (98 + 2) / 1000000 gives 100 µs
  // after arming.
  const double seconds = ((control & 0xFFFF) + 2.0) / clockHz;
  return machine::Clock::now() - armedAt_ >= std::chrono::duration<double>(seconds);
}

// Peak detector (type 1) reports the peak level, the integrating ones the RMS
// level, as a 16-bit magnitude of the chip's input.
uint32_t Isl5216::DetectorResult() const {
  // Only type 1 selects the peak; types 0, 2 and 3 all report RMS.
  const unsigned type = (globals_[kDetectorControl - 0xF800] >> 16) & 3;
  const double level = type == 1 ? source_.Peak(inputChannel_) : source_.Rms(inputChannel_);
  // A level of 1.0 gives 32767, and 0.5 gives 16383.5, which lround rounds to 16384.
  return static_cast<uint32_t>(std::lround(level * 32767.0));
}

void Isl5216::DropBit(uint32_t address, unsigned bit) {
  // A second entry for the same address adds to the list, and Write applies every mask.
  dropped_.emplace_back(address & 0xFFFF, 1u << bit);
}

uint64_t Isl5216::Writes(uint32_t address) const {
  address &= 0xFFFF;
  return address >= 0xF800 && address < 0xF800 + kGlobalRegisters ? globalWrites_[address - 0xF800] : 0;
}

}  // namespace sim
