#include "sim/programs/FilterSignalProgram.h"

#include <vector>

#include "sim/programs/SignalProgramLoop.h"

namespace sim {

namespace {
// FPGA2's registers on EMIFB CE0: 16-bit, at 0x60100000 + 2 x register.
constexpr uint32_t Fpga2(uint32_t reg) { return 0x60100000 + 2 * reg; }
constexpr uint32_t kIdentification = Fpga2(0xFC), kDdcSelect = Fpga2(0xE0), kDdcData = Fpga2(0xE1);
constexpr uint32_t ChipStatus(unsigned k) { return Fpga2(0xC3 + 8 * k); }
constexpr uint16_t kModuleCode = 3;  // identification low bytes from here on name a module with chips
constexpr uint16_t kNothing = 0xFFFF;

bool Acquire(ProgramContext& c) {
  if ((c.Read16(kIdentification) & 0xFF) < kModuleCode) return false;
  constexpr size_t kValues = 2 * FilterSignalProgram::kPairs;
  static_assert(kValues * 2 == FilterSignalProgram::kBlockStride);
  std::vector<uint16_t> set(FilterSignalProgram::kOutputs * kValues);
  for (unsigned chip = 0; chip < FilterSignalProgram::kOutputs / 4; ++chip) {
    if (c.Read16(ChipStatus(chip)) == kNothing) continue;  // no chip in that place
    for (unsigned channel = 0; channel < 4; ++channel) {
      c.Write16(kDdcSelect, static_cast<uint16_t>(chip << 2 | channel));
      c.ReadPort16(kDdcData, &set[(4 * chip + channel) * kValues], kValues);
    }
  }
  c.WriteBytes(FilterSignalProgram::kBlocks, set.data(), set.size() * sizeof set[0]);
  return true;
}
}  // namespace

const char* FilterSignalProgram::Name() const { return "filter signal"; }

void FilterSignalProgram::Run(ProgramContext& context) {
  const bool failing = failing_;
  RunSignalProgram(context, {kStatus, kRequest, kError},
                   [failing](ProgramContext& c) { return !failing && Acquire(c); });
}

}  // namespace sim
