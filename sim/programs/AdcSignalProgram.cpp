#include "sim/programs/AdcSignalProgram.h"

#include <array>
#include <chrono>

#include "common/BoardMap.h"
#include "platform/clock/MachineClock.h"
#include "sim/programs/SignalProgramLoop.h"

namespace sim {

namespace {
namespace fpga1 = boardmap::fpga1;
constexpr uint32_t kControl = fpga1::Address(fpga1::kControl), kMode = fpga1::Address(fpga1::kMode),
                   kLevel = fpga1::Address(fpga1::kLevel), kConfig = fpga1::Address(fpga1::kConfig);
// 2048 samples take 26 us at 80 MHz; a FIFO that has not filled by then is
// not running. Both times are the board's: the machine clock.
constexpr auto kFillTimeout = std::chrono::milliseconds(50);
constexpr auto kLevelLook = std::chrono::microseconds(5);

bool WaitForLevel(ProgramContext& c, size_t words) {
  const auto deadline = machine::Clock::now() + kFillTimeout;
  for (;;) {
    const uint16_t level = c.Read16(kLevel);
    // An unconfigured FPGA does not drive the bus: all ones is no level.
    if (level > fpga1::kFifoDepth) return false;
    if (level >= words) return true;
    if (machine::Clock::now() > deadline || !c.Pause(kLevelLook)) return false;
  }
}

// One channel's block straight from the converter: the FIFO cleared, filled
// from this moment on, and read from its port.
bool TakeChannel(ProgramContext& c, unsigned channel, uint16_t* samples) {
  c.Write16(kControl, 0);
  c.Write16(kConfig, static_cast<uint16_t>(fpga1::kConfigWriteEnable | channel << fpga1::kConfigChannelShift));
  c.Write16(kMode, fpga1::kModeClear);
  c.Write16(kMode, 0);
  c.Write16(kControl, fpga1::kControlRun);
  const bool filled = WaitForLevel(c, AdcSignalProgram::kSamples);
  if (filled) c.ReadPort16(boardmap::kAdcFifoPort, samples, AdcSignalProgram::kSamples);
  c.Write16(kControl, 0);
  return filled;
}

bool Acquire(ProgramContext& c) {
  std::array<uint16_t, AdcSignalProgram::kChannels * AdcSignalProgram::kSamples> set{};
  for (unsigned k = 0; k < AdcSignalProgram::kChannels; ++k)
    if (!TakeChannel(c, k, &set[k * AdcSignalProgram::kSamples])) return false;
  static_assert(AdcSignalProgram::kSamples * 2 == AdcSignalProgram::kBlockStride);
  c.WriteBytes(AdcSignalProgram::kBlocks, set.data(), sizeof set);
  return true;
}
}  // namespace

const char* AdcSignalProgram::Name() const { return "ADC signal"; }

void AdcSignalProgram::Run(ProgramContext& context) {
  const bool failing = failing_;
  RunSignalProgram(context, {kStatus, kRequest, kError},
                   [failing](ProgramContext& c) { return !failing && Acquire(c); });
}

}  // namespace sim
