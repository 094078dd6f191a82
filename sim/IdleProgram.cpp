#include "sim/IdleProgram.h"

namespace sim {

void IdleProgram::Run(ProgramContext& context) {
  // Host interrupts end a wait early; they are taken and ignored.
  while (context.Wait(std::chrono::milliseconds(100))) context.TakeHostInterrupts();
}

}  // namespace sim
