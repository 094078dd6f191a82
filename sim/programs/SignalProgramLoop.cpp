/*
 * Fills the blocks once at start, then answers each host interrupt that carries the request bit by
 * acquiring a new set and rewriting the status word.
 */
#include "sim/programs/SignalProgramLoop.h"

namespace sim {

void RunSignalProgram(ProgramContext& context, const SignalProgramLayout& layout,
                      const std::function<bool(ProgramContext&)>& acquire) {
  // The result is ignored here; an error shows only in answer to a request.
  acquire(context);  // the first tick finds blocks
  while (context.Wait(ProgramContext::kForever)) {
    if (context.TakeHostInterrupts() == 0) continue;
    const uint32_t status = context.ReadWord(layout.status);
    if (!(status & layout.request)) continue;
    const bool done = acquire(context);
    // Other status bits are kept: status 0x3 with a failed acquire is written back as 0x2.
    const uint32_t answer = status & ~(layout.request | layout.error);
    context.WriteWord(layout.status, done ? answer : answer | layout.error);
  }
}

}  // namespace sim
