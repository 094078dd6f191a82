#include "sim/programs/IdleProgram.h"

namespace sim {

void IdleProgram::Run(ProgramContext& context) {
  // Host interrupts end a wait early; they are taken and ignored.
  while (context.Wait(ProgramContext::kForever)) context.TakeHostInterrupts();
}

}  // namespace sim
