#pragma once
// The command loop the DSP-resident test programs share (the SDRAM test and
// the DDC FIFO test): wait for a host interrupt, read the command and the
// passes from the program's block, clear the result words, then run passes
// until the count is done or, when the passes word holds the program's loop
// value, until a reset. A failure is recorded as an entry of four words while
// there is room, and always counted.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

#include "sim/ProgramModel.h"

namespace sim {

struct TestCommandBlock {
  uint32_t command, passes, passesDone;
  uint32_t errors, entryCount, entries, maxEntries;
  std::span<const uint32_t> cleared;   // result words zeroed as a command arrives
  std::span<const uint32_t> commands;  // the commands the program knows; others are ignored
  // The passes word that asks for a run until reset. Each program has its
  // own: any other value is a count, so the other program's loop value is
  // an ordinary (long) run.
  uint32_t loopPasses;
};

// True when the passes word asks for a run until reset.
constexpr bool LoopsUntilReset(const TestCommandBlock& block, uint32_t passes) { return passes == block.loopPasses; }

// One command's run: its passes, one at a time.
class TestRun {
 public:
  virtual ~TestRun() = default;
  // One pass; false when the DSP was reset meanwhile.
  virtual bool Pass() = 0;
};

using StartTestRun = std::function<std::unique_ptr<TestRun>(ProgramContext&, uint32_t command)>;

// Runs commands until the context says stop.
void RunTestCommands(ProgramContext& context, const TestCommandBlock& block, const RunStall& stall,
                     const StartTestRun& start);

// Records one failure: the entry while fewer than maxEntries are recorded,
// and one more error either way.
void RecordFailure(ProgramContext& context, const TestCommandBlock& block, const std::array<uint32_t, 4>& entry);

}  // namespace sim
