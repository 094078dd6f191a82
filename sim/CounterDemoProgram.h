#pragma once
// The demonstration program's counters, in DSP memory:
//   0x00010000  increments continuously (once a millisecond)
//   0x00010004  DSP-to-host interrupts raised (one every 100 ms)
//   0x00010008  host-to-DSP interrupts received
//   0x0001000C  the interrupt period in milliseconds

#include <cstdint>

#include "sim/ProgramModel.h"

namespace sim {

class CounterDemoProgram final : public ProgramModel {
 public:
  static constexpr uint32_t kCounter = 0x00010000, kInterruptsRaised = 0x00010004,
                            kInterruptsReceived = 0x00010008, kPeriod = 0x0001000C;
  static constexpr uint32_t kTickMicroseconds = 1000, kTicksPerInterrupt = 100;

  const char* Name() const override { return "counter demonstration"; }
  void Run(ProgramContext& context) override;
};

}  // namespace sim
