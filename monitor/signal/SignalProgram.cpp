#include "monitor/signal/SignalProgram.h"

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "platform/io/kestrel_io.h"

namespace {

constexpr uint32_t kWindowBytes = 0x00400000;
// The ADC program's answer clears bit 1; the host pre-sets it with the request.
constexpr uint16_t kAdcRequest = kStatusNextBlocks | kStatusError;

constexpr SignalProgram kPrograms[] = {
    {SignalKind::Adc, 203, 0x00040000, 0x00050000, 0x1000, 4, 2048},
    {SignalKind::Filter, 193, 0x0001FE00, 0x00020000, 0x1000, 16, 2 * 1024},
};

// The host address of [address, address + bytes) when the window shows all of it.
volatile char* Shown(CBoardDevice& device, uint32_t address, uint32_t bytes) {
  if (device.m_pWindow == nullptr || device.m_windowBase == CBoardDevice::kNoMapping) return nullptr;
  const uint32_t offset = address - device.m_windowBase;
  if (address < device.m_windowBase || offset > kWindowBytes || kWindowBytes - offset < bytes) return nullptr;
  return static_cast<volatile char*>(device.m_pWindow) + offset;
}

}  // namespace

const SignalProgram& ProgramOf(SignalKind kind) { return kPrograms[kind == SignalKind::Adc ? 0 : 1]; }

bool ReadSignalBlock(CBoardDevice& device, const SignalProgram& program, int trace, std::span<int16_t> out) {
  if (trace < 0 || trace >= program.traces || out.size() < static_cast<size_t>(program.blockValues)) return false;
  const uint32_t bytes = static_cast<uint32_t>(program.blockValues) * sizeof(int16_t);
  volatile char* block = Shown(device, program.blockBase + program.blockStride * static_cast<uint32_t>(trace), bytes);
  if (block == nullptr) return false;
  kio_read_block(out.data(), block, bytes);
  return true;
}

bool SignalProgramError(CBoardDevice& device, const SignalProgram& program) {
  volatile char* status = Shown(device, program.statusAddress, 4);
  return status != nullptr && (kio_read32(status) & kStatusError) != 0;
}

bool SignalBlocksAnswered(CBoardDevice& device, const SignalProgram& program) {
  volatile char* status = Shown(device, program.statusAddress, 4);
  return status != nullptr && (kio_read32(status) & kStatusNextBlocks) == 0;
}

int32_t StartSignalProgram(CBoardDevice& device, const SignalProgram& program) {
  volatile char* status = Shown(device, program.statusAddress, 4);
  if (status == nullptr) return E_FAIL;
  kio_write32(status, kStatusStart);
  return S_OK;
}

int32_t RequestSignalBlocks(CBoardDevice& device, const SignalProgram& program) {
  volatile char* status = Shown(device, program.statusAddress, 4);
  if (status == nullptr || !device.XkestrelBound()) return E_FAIL;
  if (program.kind == SignalKind::Adc) kio_write16(status, kAdcRequest);
  else kio_write32(status, kio_read32(status) | kStatusNextBlocks);
  return device.m_xkestrel.Interrupt(static_cast<uint32_t>(device.m_board));
}
