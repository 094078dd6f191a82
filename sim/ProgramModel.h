#pragma once
// What a loaded DSP program does, as the model plays it. A program model runs
// on the DSP core's model thread from the moment DSPINT starts the core until
// a warm reset stops it; it sees DSP memory and the host interrupts through
// its context and may raise the DSP-to-host interrupt.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/clock/MachineClock.h"
#include "sim/SimConfig.h"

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
  // 16-bit accesses, as the DSP makes them to the 16-bit devices on EMIFB.
  virtual uint16_t Read16(uint32_t address) = 0;
  virtual void Write16(uint32_t address, uint16_t value) = 0;
  // A run of 16-bit reads from one address: a device's read port.
  virtual void ReadPort16(uint32_t address, uint16_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i) values[i] = Read16(address);
  }
  // Bytes to and from consecutive memory, one burst.
  virtual void ReadBytes(uint32_t address, void* destination, size_t length) = 0;
  virtual void WriteBytes(uint32_t address, const void* source, size_t length) = 0;
  virtual void RaiseHostInterrupt() = 0;
  // Sleeps up to the timeout or until a host interrupt arrives; false when the
  // program must stop (warm reset, board removed). A program with nothing to
  // do until the host asks waits kForever: a DSP idling in its loop is not
  // behind, so it must not wake for nothing and hold the machine clock.
  static constexpr std::chrono::microseconds kForever = std::chrono::microseconds::max();
  virtual bool Wait(std::chrono::microseconds timeout) = 0;
  // Busy for that long on the board's clock: host interrupts stay pending
  // for later. False when the program must stop.
  virtual bool Pause(std::chrono::microseconds duration) = 0;
  // Host interrupts received since the last call.
  virtual uint32_t TakeHostInterrupts() = 0;
  // The board time DSPINT started the program at. A program's own timing
  // counts from here, not from when its thread first got the CPU: the host
  // saw the start done and must not find the program behind. A context that
  // does not note starts counts from now.
  virtual machine::TimePoint Started() const { return machine::Clock::now(); }

 protected:
  ~ProgramContext() = default;
};

// The board fault that stalls a program's runs (of one command, or of
// every command) once they have started.
class RunStall {
 public:
  RunStall() = default;
  RunStall(const std::optional<ProgramStall>& stall, uint32_t program)
      : stall_(stall && stall->program == program ? stall : std::nullopt) {}
  bool Stalls(uint32_t command) const { return stall_ && (!stall_->command || *stall_->command == command); }

 private:
  std::optional<ProgramStall> stall_;
};

// What a stalled run does: nothing more, until a reset stops the program.
inline void StallUntilReset(ProgramContext& context) {
  while (context.Wait(ProgramContext::kForever)) context.TakeHostInterrupts();
}

class ProgramModel {
 public:
  virtual ~ProgramModel() = default;
  virtual const char* Name() const = 0;
  // Runs the program; returns when the context says stop.
  virtual void Run(ProgramContext& context) = 0;
};

}  // namespace sim
