#pragma once
// Program 193 as the model plays it: the sixteen DDC outputs for the filter
// signal page. DSP memory it keeps:
//   0x0001FE00  status word (32-bit): bit 0 set by the host asks for the next
//               blocks, bit 1 set = the program could not take them
//   0x00020000 + 0x1000 i  DDC channel i (chip i / 4, channel i % 4): 1024
//               pairs of signed 16-bit values, real part first
// It reads each output from FPGA2's DDC data port; the blocks of a chip the
// module does not carry stay zero. With no module at all it reports an error.

#include <cstdint>

#include "sim/ProgramModel.h"

namespace sim {

class FilterSignalProgram final : public ProgramModel {
 public:
  static constexpr uint32_t kStatus = 0x0001FE00, kBlocks = 0x00020000, kBlockStride = 0x1000;
  static constexpr uint32_t kRequest = 1u << 0, kError = 1u << 1;
  static constexpr unsigned kOutputs = 16;
  static constexpr size_t kPairs = 1024;

  explicit FilterSignalProgram(bool failing = false) : failing_(failing) {}

  const char* Name() const override;
  void Run(ProgramContext& context) override;

 private:
  bool failing_;
};

}  // namespace sim
