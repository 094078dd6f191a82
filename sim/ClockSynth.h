#pragma once
// The ADC clock synthesiser on the McBSP1 pins. It shifts DX in on every rising
// CLKX edge, least significant bit first; a rising FSX latches the last five
// bytes: the 32-bit clock word and a control byte whose bit 0 enables the
// output. A high level on GP8 resets it to its power-up word. The tuning law is
// linear in the word through the board's two operating points:
// 0x55555555 gives 80 MHz and 0x39999999 gives 92 MHz.

#include <atomic>
#include <cstdint>

#include "sim/SerialPins.h"

namespace sim {

class ClockSynth final : public SerialPinListener {
 public:
  static constexpr uint32_t kPowerUpWord = 0x55555555;
  static constexpr uint32_t kResetPin = 1u << 8;  // GP8

  ClockSynth();

  void OnPins(uint32_t levels) override;
  void OnGpio(uint32_t outputs);  // GPIO output levels

  static uint32_t RateForWord(uint32_t word);
  uint32_t Word() const { return word_.load(std::memory_order_acquire); }
  uint32_t SampleRateHz() const { return rate_.load(std::memory_order_acquire); }
  uint32_t Latches() const { return latches_.load(std::memory_order_relaxed); }

 private:
  void Apply(uint32_t word, bool enabled);

  uint32_t levels_ = 0;   // guarded by the McBSP port's lock
  uint64_t shift_ = 0;
  unsigned bits_ = 0;
  std::atomic<bool> inReset_{false};       // GP8 high
  std::atomic<bool> clearPending_{false};  // the shift register empties on the next pin change
  std::atomic<uint32_t> word_{kPowerUpWord};
  std::atomic<uint32_t> rate_;
  std::atomic<uint32_t> latches_{0};
};

}  // namespace sim
