#pragma once
// The demonstration programs' counters, in DSP memory:
//   0x00010000  increments continuously (once a millisecond)
//   0x00010004  DSP-to-host interrupts raised
//   0x00010008  host-to-DSP interrupts received
//   0x0001000C  the period of the program's own interrupts in milliseconds,
//               0 when it raises none on its own
// The programs differ in what they do with interrupts (DemoInterrupts).

#include <cstdint>

#include "sim/ProgramModel.h"

namespace sim {

enum class DemoInterrupts {
  kCountOnly,         // counts host interrupts, raises none
  kRaiseEveryPeriod,  // raises a DSP-to-host interrupt every period
  kAnswerEach,        // answers every host interrupt with a DSP-to-host interrupt
};

class CounterDemoProgram final : public ProgramModel {
 public:
  static constexpr uint32_t kCounter = 0x00010000, kInterruptsRaised = 0x00010004,
                            kInterruptsReceived = 0x00010008, kPeriod = 0x0001000C;
  static constexpr uint32_t kTickMicroseconds = 1000, kTicksPerInterrupt = 100;

  explicit CounterDemoProgram(DemoInterrupts mode = DemoInterrupts::kRaiseEveryPeriod) : mode_(mode) {}

  const char* Name() const override;
  void Run(ProgramContext& context) override;

 private:
  DemoInterrupts mode_;
};

}  // namespace sim
