/*
 * Fetches the sixteen DDC outputs for the shared signal loop. Acquire returns false when the
 * identification code shows no module. For each chip present, it selects each channel and reads
 * 2048 values from the data port into one buffer, then writes the whole buffer to DSP memory in
 * one call. A failing program makes every acquire false.
 */
#include "sim/programs/FilterSignalProgram.h"

#include <vector>

#include "common/BoardMap.h"
#include "sim/programs/SignalProgramLoop.h"

namespace sim {

namespace {
namespace fpga2 = boardmap::fpga2;
constexpr uint32_t kIdentification = fpga2::Address(fpga2::kIdentification),
                   kDdcSelect = fpga2::Address(fpga2::kDdcSelect);
constexpr uint32_t ChipStatus(unsigned k) { return fpga2::Address(fpga2::ChipRegister(k, fpga2::kChipStatus)); }
constexpr uint16_t kNothing = 0xFFFF;

bool Acquire(ProgramContext& c) {
  if ((c.Read16(kIdentification) & fpga2::kIdentificationCodeMask) < fpga2::kIdentificationModuleFirst) return false;
  constexpr size_t kValues = 2 * FilterSignalProgram::kPairs;
  // 1024 pairs give 2048 values of 2 bytes, which is 0x1000 bytes, so output i lands at kBlocks +
  // 0x1000 i.
  static_assert(kValues * 2 == FilterSignalProgram::kBlockStride);
  std::vector<uint16_t> set(FilterSignalProgram::kOutputs * kValues);
  for (unsigned chip = 0; chip < FilterSignalProgram::kOutputs / 4; ++chip) {
    // An absent chip reads 0xFFFF. Its four blocks stay zero because the buffer starts zeroed and
    // is still written whole.
    if (c.Read16(ChipStatus(chip)) == kNothing) continue;  // no chip in that place
    for (unsigned channel = 0; channel < 4; ++channel) {
      c.Write16(kDdcSelect, fpga2::DdcSelection(chip, channel));
      c.ReadPort16(boardmap::kDdcDataPort, &set[(4 * chip + channel) * kValues], kValues);
    }
  }
  c.WriteBytes(FilterSignalProgram::kBlocks, set.data(), set.size() * sizeof set[0]);
  return true;
}
}  // namespace

const char* FilterSignalProgram::Name() const { return "filter signal"; }

void FilterSignalProgram::Run(ProgramContext& context) {
  // The flag is copied so the lambda holds a bool rather than this.
  const bool failing = failing_;
  RunSignalProgram(context, {kStatus, kRequest, kError},
                   [failing](ProgramContext& c) { return !failing && Acquire(c); });
}

}  // namespace sim
