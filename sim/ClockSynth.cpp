/*
 * Models the synthesiser's serial load. OnPins finds rising edges by comparing against the
 * previous levels and shifts in one data bit per clock edge. A frame edge after at least 40 bits
 * applies the word and its enable. OnGpio holds the part in reset, restores the power-up word and
 * asks OnPins to clear the shift register.
 */
#include "sim/ClockSynth.h"

namespace sim {

namespace {
constexpr int64_t kWordLow = 0x39999999, kWordHigh = 0x55555555;
constexpr int64_t kRateLow = 92'000'000, kRateHigh = 80'000'000;
constexpr unsigned kFrameBits = 40;
}  // namespace

ClockSynth::ClockSynth() : rate_(RateForWord(kPowerUpWord)) {}

// Linear through the two points: the power-up word makes the difference term zero and gives 80 MHz
// exactly.
uint32_t ClockSynth::RateForWord(uint32_t word) {
  // Over the whole word range this stays between about 6 and 117 MHz.
  return static_cast<uint32_t>(kRateHigh + (kWordHigh - int64_t(word)) * (kRateLow - kRateHigh) / (kWordHigh - kWordLow));
}

void ClockSynth::Apply(uint32_t word, bool enabled) {
  word_ = word;
  rate_ = enabled ? RateForWord(word) : 0;
}

void ClockSynth::OnPins(uint32_t levels) {
  const uint32_t rising = levels & ~levels_;
  levels_ = levels;
  // The clear is done here, under the McBSP lock that guards shift_, rather than in OnGpio.
  if (clearPending_.exchange(false)) {
    shift_ = 0;
    bits_ = 0;
  }
  // In reset, levels_ still tracks the pins, so releasing reset causes no false edge.
  if (inReset_) return;
  if (rising & SerialPins::kClock) {
    // Each bit enters at bit 39 and moves down, so the first of 40 bits ends at bit 0: bits 0-31
    // are the word and bit 32 is the enable.
    shift_ = (shift_ >> 1) | (uint64_t((levels & SerialPins::kData) != 0) << (kFrameBits - 1));
    ++bits_;
  }
  // A frame edge before 40 bits changes nothing and keeps the bits gathered.
  if ((rising & SerialPins::kFrame) && bits_ >= kFrameBits) {
    Apply(static_cast<uint32_t>(shift_), (shift_ >> 32) & 1);
    latches_.fetch_add(1, std::memory_order_relaxed);
    bits_ = 0;
  }
}

void ClockSynth::OnGpio(uint32_t outputs) {
  inReset_ = (outputs & kResetPin) != 0;
  if (!inReset_) return;
  clearPending_ = true;
  Apply(kPowerUpWord, true);
}

}  // namespace sim
