/*
 * Counts fixed ticks into DSP memory and raises a host interrupt every kTicksPerInterrupt ticks.
 * It also tallies the host interrupts received, and it returns when Wait reports false.
 */
#include "sim/CounterDemoProgram.h"

#include <chrono>

namespace sim {

void CounterDemoProgram::Run(ProgramContext& context) {
  using Clock = std::chrono::steady_clock;
  const auto tick = std::chrono::microseconds(kTickMicroseconds);
  uint32_t counter = 0, raised = 0, received = 0;
  for (uint32_t address : {kCounter, kInterruptsRaised, kInterruptsReceived}) context.WriteWord(address, 0);
  // The period is published in milliseconds.
  context.WriteWord(kPeriod, kTicksPerInterrupt * kTickMicroseconds / 1000);
  auto nextTick = Clock::now() + tick;
  for (;;) {
    const auto now = Clock::now();
    if (now < nextTick) {
      if (!context.Wait(std::chrono::duration_cast<std::chrono::microseconds>(nextTick - now))) return;
    } else {
      // Advancing from the schedule rather than from now keeps it from drifting; after a late
      // wake-up, the missed ticks run back to back.
      nextTick += tick;
      context.WriteWord(kCounter, ++counter);
      if (counter % kTicksPerInterrupt == 0) {
        context.WriteWord(kInterruptsRaised, ++raised);
        context.RaiseHostInterrupt();
      }
    }
    // Host interrupts are collected on every pass, whether the pass waited or ticked.
    if (const uint32_t n = context.TakeHostInterrupts()) {
      received += n;
      context.WriteWord(kInterruptsReceived, received);
    }
  }
}

}  // namespace sim
