/*
 * Each function takes its addresses from a SignalProgram row and reaches the DSP through the
 * device's memory window, so both programs share the same calls; only the block request differs by
 * program. A failed status read counts as neither an error nor an answer.
 */
#include "monitor/signal/SignalProgram.h"

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"

namespace monitor {

namespace {

// The ADC program's answer clears bit 1; the host pre-sets it with the request.
constexpr uint16_t kAdcRequest = kStatusNextBlocks | kStatusError;

// Both rows' blocks come to 4096 bytes, exactly the stride: ADC 2048 samples x 2 bytes, filter
// 1024 pairs x 2 values x 2 bytes.
constexpr SignalProgram kPrograms[] = {
    {SignalKind::Adc, 203, 0x00040000, 0x00050000, 0x1000, 4, 2048},
    {SignalKind::Filter, 193, 0x0001FE00, 0x00020000, 0x1000, 16, 2 * 1024},
};

}  // namespace

const SignalProgram& ProgramOf(SignalKind kind) { return kPrograms[kind == SignalKind::Adc ? 0 : 1]; }

bool ReadSignalBlock(CBoardDevice& device, const SignalProgram& program, int trace, std::span<int16_t> out) {
  // out may be longer; only its first blockValues values are written.
  if (trace < 0 || trace >= program.traces || out.size() < static_cast<size_t>(program.blockValues)) return false;
  const uint32_t bytes = static_cast<uint32_t>(program.blockValues) * sizeof(int16_t);
  // Filter trace 3: 0x00020000 + 0x1000 x 3 = 0x00023000.
  const uint32_t block = program.blockBase + program.blockStride * static_cast<uint32_t>(trace);
  return device.WindowReadBlock(block, out.data(), bytes) == S_OK;
}

bool SignalProgramError(CBoardDevice& device, const SignalProgram& program) {
  uint32_t status = 0;
  return device.WindowRead32(program.statusAddress, &status) == S_OK && (status & kStatusError) != 0;
}

bool SignalBlocksAnswered(CBoardDevice& device, const SignalProgram& program) {
  uint32_t status = 0;
  return device.WindowRead32(program.statusAddress, &status) == S_OK && (status & kStatusNextBlocks) == 0;
}

int32_t StartSignalProgram(CBoardDevice& device, const SignalProgram& program) {
  return device.WindowWrite32(program.statusAddress, kStatusStart);
}

int32_t RequestSignalBlocks(CBoardDevice& device, const SignalProgram& program) {
  const uint32_t at = program.statusAddress;
  int32_t written = S_OK;
  if (program.kind == SignalKind::Adc) {
    written = device.WindowWrite16(at, kAdcRequest);
  } else {
    uint32_t status = 0;
    written = device.WindowRead32(at, &status);
    // Read-modify-write keeps the word's other bits.
    if (written == S_OK) written = device.WindowWrite32(at, status | kStatusNextBlocks);
  }
  return written == S_OK ? device.Interrupt() : written;
}

}  // namespace monitor
