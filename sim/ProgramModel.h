#pragma once
// What a loaded DSP program does, as the model plays it. A program model runs
// on the DSP core's model thread from the moment DSPINT starts the core until
// a warm reset stops it; it sees DSP memory and the host interrupts through
// its context and may raise the DSP-to-host interrupt.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sim {

class ProgramContext {
 public:
  virtual uint32_t ReadWord(uint32_t address) = 0;
  virtual void WriteWord(uint32_t address, uint32_t value) = 0;
  // Bursts of consecutive words, as the DSP's EDMA moves them; a context
  // without a burst path moves them a word at a time.
  virtual void ReadWords(uint32_t address, uint32_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i) words[i] = ReadWord(address + 4 * static_cast<uint32_t>(i));
  }
  virtual void WriteWords(uint32_t address, const uint32_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i) WriteWord(address + 4 * static_cast<uint32_t>(i), words[i]);
  }
  virtual void RaiseHostInterrupt() = 0;
  // Sleeps up to the timeout or until a host interrupt arrives; false when the
  // program must stop (warm reset, board removed).
  virtual bool Wait(std::chrono::microseconds timeout) = 0;
  // Host interrupts received since the last call.
  virtual uint32_t TakeHostInterrupts() = 0;
  // A board fault: a run of this program (image id) and command stops
  // advancing once it has started.
  virtual bool StallsRun(uint32_t program, uint32_t command) {
    (void)program;
    (void)command;
    return false;
  }

 protected:
  ~ProgramContext() = default;
};

// What a stalled run does: nothing more, until a reset stops the program.
inline void StallUntilReset(ProgramContext& context) {
  while (context.Wait(std::chrono::milliseconds(50))) {
  }
}

class ProgramModel {
 public:
  virtual ~ProgramModel() = default;
  virtual const char* Name() const = 0;
  // Runs the program; returns when the context says stop.
  virtual void Run(ProgramContext& context) = 0;
};

}  // namespace sim
