#pragma once
// Program 203 as the model plays it: the four ADC channels for the signal
// page. DSP memory it keeps:
//   0x00040000  status word: bit 0 set by the host asks for the next blocks,
//               bit 1 set = the program could not take them (the host pre-sets
//               it with its request, so a program that never answers shows as
//               an error too)
//   0x00050000 + 0x1000 k  channel k (A-D): 2048 signed 16-bit samples
// It takes each channel the way the DSP does on the board: through FPGA1's
// ADC FIFO (select the channel, clear, run, wait for 2048 words, read them
// from the FIFO's port), so the samples are those of the board's sample clock.

#include <cstdint>

#include "sim/ProgramModel.h"

namespace sim {

class AdcSignalProgram final : public ProgramModel {
 public:
  static constexpr uint32_t kStatus = 0x00040000, kBlocks = 0x00050000, kBlockStride = 0x1000;
  static constexpr uint32_t kRequest = 1u << 0, kError = 1u << 1;
  static constexpr unsigned kChannels = 4;
  static constexpr size_t kSamples = 2048;

  // failing: the program sets its error bit instead of doing its work (a fault).
  explicit AdcSignalProgram(bool failing = false) : failing_(failing) {}

  const char* Name() const override;
  void Run(ProgramContext& context) override;

 private:
  bool failing_;
};

}  // namespace sim
