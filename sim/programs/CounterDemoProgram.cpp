/*
 * Counts one tick a millisecond against the machine clock and keeps its counter and interrupt
 * tallies in DSP memory. Run clears them, writes the period, then loops: it sleeps until the next
 * tick or takes it, and after either step it collects pending host interrupts.
 */
#include "sim/programs/CounterDemoProgram.h"

#include "platform/clock/MachineClock.h"

namespace sim {

const char* CounterDemoProgram::Name() const {
  switch (mode_) {
    case DemoInterrupts::kCountOnly: return "counter demonstration, counting only";
    case DemoInterrupts::kAnswerEach: return "counter demonstration, answering host interrupts";
    case DemoInterrupts::kRaiseEveryPeriod: break;
  }
  return "counter demonstration";
}

void CounterDemoProgram::Run(ProgramContext& context) {
  using Clock = machine::Clock;
  const auto tick = std::chrono::microseconds(kTickMicroseconds);
  const bool periodic = mode_ == DemoInterrupts::kRaiseEveryPeriod;
  uint32_t counter = 0, raised = 0, received = 0;
  for (uint32_t address : {kCounter, kInterruptsRaised, kInterruptsReceived}) context.WriteWord(address, 0);
  // In periodic mode this is 100 ticks of 1000 µs, so 100 ms; otherwise it is 0.
  context.WriteWord(kPeriod, periodic ? kTicksPerInterrupt * kTickMicroseconds / 1000 : 0);
  const auto raise = [&] {
    context.WriteWord(kInterruptsRaised, ++raised);
    context.RaiseHostInterrupt();
  };
  // Ticks are scheduled from the start time, not from each wake-up. A late wake then takes missed
  // ticks one per loop pass, so the counter follows elapsed time.
  auto nextTick = context.Started() + tick;
  for (;;) {
    const auto now = Clock::now();
    if (now < nextTick) {
      // A false Wait means the DSP was reset, and the program ends.
      if (!context.Wait(std::chrono::duration_cast<std::chrono::microseconds>(nextTick - now))) return;
    } else {
      nextTick += tick;
      context.WriteWord(kCounter, ++counter);
      if (periodic && counter % kTicksPerInterrupt == 0) raise();
    }
    if (const uint32_t n = context.TakeHostInterrupts()) {
      received += n;
      context.WriteWord(kInterruptsReceived, received);
      // In this mode, n host interrupts taken together are answered with n raised interrupts.
      if (mode_ == DemoInterrupts::kAnswerEach)
        for (uint32_t i = 0; i < n; ++i) raise();
    }
  }
}

}  // namespace sim
