#pragma once
// What tests may look at inside a board: register write counts and the last
// values written, pin histories, the master engine's segments, the DSP core's
// state and the state of the devices. Deliverable code never uses this.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/Board.h"

namespace sim {

class Inspector {
 public:
  explicit Inspector(Board& board) : board_(board) {}

  // DSP register addresses (peripherals, FPGA1, FPGA2 window).
  uint64_t RegisterWrites(uint32_t dspAddress) const;
  std::vector<uint32_t> RegisterLog(uint32_t dspAddress) const;  // last values, oldest first
  const char* RegisterName(uint32_t dspAddress) const;             // nullptr for none
  // Host port registers by I/O BAR offset.
  uint64_t HostPortWrites(uint32_t offset) const;
  std::vector<uint32_t> HostPortLog(uint32_t offset) const;
  bool InterruptLine() const;

  PinHistory McbspPins(unsigned port) const;
  PinHistory GpioOutputs() const;
  std::vector<MasterSegment> MasterSegments() const;

  DspCore::State DspState() const;
  std::string ProgramName() const;
  uint64_t DspStarts() const;
  uint64_t HostToDspInterrupts() const;

  bool FpgaConfigured() const;
  size_t FpgaBytesReceived() const;
  FpgaImageChecker::State FpgaImageState() const;
  uint32_t ClockWord() const;
  uint32_t SampleRateHz() const;
  uint32_t ClockLatches() const;

  size_t FifoLevel() const;
  uint64_t FifoEvents() const;
  uint64_t EdmaTransfersCompleted() const;
  uint32_t EdmaParameter(unsigned set, unsigned word) const;

  uint32_t ChipRegister(unsigned chip, uint32_t address) const;
  uint64_t ChipRegisterWrites(unsigned chip, uint32_t address) const;
  uint64_t MezzanineSyncStrobes() const;
  size_t SdramChunksAllocated() const;

 private:
  RegisterBank* BankAt(uint32_t address, uint32_t* offset) const;

  Board& board_;
};

}  // namespace sim
