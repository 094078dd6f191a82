/*
 * Runs the test programs' shared command loop. It waits for a host interrupt, reads the command
 * and pass count, clears the result words, and runs passes through the TestRun made by start.
 * RecordFailure appends to a bounded entry table.
 */
#include "sim/programs/TestCommandLoop.h"

#include <algorithm>

namespace sim {

namespace {

// The host writes its block, then interrupts: that starts a command.
bool WaitForCommand(ProgramContext& context) {
  // Interrupts already pending start a command without waiting. A false Wait, meaning a reset,
  // ends the loop.
  while (context.TakeHostInterrupts() == 0)
    if (!context.Wait(ProgramContext::kForever)) return false;
  return true;
}

bool Known(const TestCommandBlock& block, uint32_t command) {
  return std::find(block.commands.begin(), block.commands.end(), command) != block.commands.end();
}

}  // namespace

void RunTestCommands(ProgramContext& context, const TestCommandBlock& block, const RunStall& stall,
                     const StartTestRun& start) {
  while (WaitForCommand(context)) {
    const uint32_t command = context.ReadWord(block.command);
    const uint32_t passes = context.ReadWord(block.passes);
    // The result words are cleared even for an unknown command, which is then ignored until the
    // next interrupt.
    for (uint32_t address : block.cleared) context.WriteWord(address, 0);
    if (!Known(block, command)) continue;
    if (stall.Stalls(command)) return StallUntilReset(context);
    const std::unique_ptr<TestRun> run = start(context, command);
    for (uint32_t done = 0; LoopsUntilReset(block, passes) || done < passes;) {
      // Pass returns false on a reset; the program then ends without counting that pass.
      if (!run->Pass()) return;
      context.WriteWord(block.passesDone, ++done);
    }
  }
}

void RecordFailure(ProgramContext& context, const TestCommandBlock& block, const std::array<uint32_t, 4>& entry) {
  const uint32_t recorded = context.ReadWord(block.entryCount);
  if (recorded < block.maxEntries) {
    // Each entry is four 32-bit words, so 16 bytes.
    context.WriteWords(block.entries + 16 * recorded, entry.data(), entry.size());
    context.WriteWord(block.entryCount, recorded + 1);
  }
  // The error count still rises when the table is full, so it can exceed the entries recorded.
  context.WriteWord(block.errors, context.ReadWord(block.errors) + 1);
}

}  // namespace sim
