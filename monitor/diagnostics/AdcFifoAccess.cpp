#include "monitor/diagnostics/AdcFifoAccess.h"

#include <array>
#include <chrono>

#include "boardlib/XKESTREL.h"
#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"
#include "platform/clock/MachineClock.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

namespace {

using Clock = machine::Clock;

namespace fpga1 {
using namespace boardmap::fpga1;
inline constexpr uint32_t kControlRegister = Address(kControl), kModeRegister = Address(kMode),
                          kConfigRegister = Address(kConfig);
// FIFO written, no EDMA events.
inline constexpr uint16_t kConfigHost = kConfigWriteEnable;
// FIFO written from channel C, an EDMA event every 1024 words.
inline constexpr uint16_t kConfigEdma =
    kConfigWriteEnable | 2u << kConfigChannelShift | 1u << kConfigThresholdShift | kConfigEvents;
}  // namespace fpga1

constexpr uint32_t kEmifb = boardmap::kEmifbCe0Base;
constexpr uint32_t kEdmaChannel = 5, kCompletionChannel = 0;
constexpr uint32_t kEdmaDestination = 0x00080000;

void Write16(CBoardDevice& device, uint32_t dspAddress, uint16_t value) { device.WindowWrite16(dspAddress, value); }
bool Ready(CBoardDevice& device) {
  volatile char* control = device.HostAddress(fpga1::kControlRegister, 1);
  return control != nullptr && (kio_read8(control) & fpga1::kStatusReady) != 0;
}

// Polls until ready() or the time is up; ready() is asked once more after
// the limit, so a slow last look still counts.
template <typename Ready>
bool PollFor(int ms, Ready ready) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (ready()) return true;
    machine::SleepFor(std::chrono::microseconds(50));
  }
  return ready();
}

// One block of words from a 16-bit source, zero-extended.
void Widen(const uint16_t* source, std::span<uint32_t, kFifoBlockWords> out) {
  for (uint32_t j = 0; j < kFifoBlockWords; ++j) out[j] = source[j];
}

EdmaChannelConfig FifoToInternalMemory() {
  EdmaChannelConfig config{};
  config.opt = 0x28300001;  // PRI 1, 16-bit elements, fixed source, incrementing destination, TCINT, TCC 0, FS
  config.src = boardmap::kAdcFifoPort;
  config.elementCount = 0x0400;
  config.frameCount = 1;
  config.dst = kEdmaDestination;
  config.frameIndex = 0x0400;
  return config;
}

}  // namespace

bool ArmFifoForHost(CBoardDevice& device) {
  if (!device.MapWindowAt(kEmifb)) return false;
  // An acquisition still running from an earlier block would put samples
  // into the FIFO between the clear and the counter mode: stopped first.
  Write16(device, fpga1::kControlRegister, fpga1::kControlStop);
  Write16(device, fpga1::kModeRegister, fpga1::kModeClear);
  Write16(device, fpga1::kConfigRegister, fpga1::kConfigHost);
  Write16(device, fpga1::kModeRegister, fpga1::kModeCounter);
  return true;
}

bool StartAndWaitFifoReady(CBoardDevice& device) {
  if (!device.WindowBaseIs(kEmifb)) return false;
  Write16(device, fpga1::kControlRegister, fpga1::kControlRun);
  return PollFor(kFifoReadyMs, [&] { return Ready(device); });
}

bool ReadFifoByHost(CBoardDevice& device, std::span<uint32_t, kFifoBlockWords> out) {
  if (!device.MapWindowAt(boardmap::kAdcFifoPort)) return false;
  volatile char* port = device.HostAddress(boardmap::kAdcFifoPort, 2);
  for (uint32_t j = 0; j < kFifoBlockWords; ++j) out[j] = kio_read16(port);
  return true;
}

bool ReadFifoByEdma(CBoardDevice& device, std::span<uint32_t, kFifoBlockWords> out) {
  if (!device.MapWindowAt(kEmifb)) return false;
  Write16(device, fpga1::kControlRegister, fpga1::kControlStop);
  Write16(device, fpga1::kConfigRegister, fpga1::kConfigEdma);
  Write16(device, fpga1::kModeRegister, fpga1::kModeClear);
  Write16(device, fpga1::kModeRegister, fpga1::kModeCounter);
  device.EdmaStop(kEdmaChannel, 1);
  const EdmaChannelConfig config = FifoToInternalMemory();
  device.EdmaSetConfig(kEdmaChannel, config);
  // A completion bit left by an earlier transfer would end the wait at once,
  // on old data: both are cleared before this transfer can set one.
  uint32_t pending = 0, count = 0;
  device.EdmaCheck(kCompletionChannel, &pending, &count);
  device.EdmaCheck(kEdmaChannel, &pending, &count);
  device.EdmaStart(kEdmaChannel, 1);
  Write16(device, fpga1::kControlRegister, fpga1::kControlRun);
  bool complete = PollFor(kEdmaCompleteMs, [&] {
    return device.EdmaCheck(kCompletionChannel, &pending, &count) >= 0 && pending != 0;
  });
  if (!complete && device.EdmaCheck(kEdmaChannel, &pending, &count) >= 0 && pending != 0) complete = true;
  device.EdmaStop(kEdmaChannel, 1);
  Write16(device, fpga1::kControlRegister, fpga1::kControlStop);
  if (!complete || !device.MapWindowAt(0)) return false;
  std::array<uint16_t, kFifoBlockWords> block{};
  if (device.WindowReadBlock(kEdmaDestination, block.data(), sizeof block) != 0) return false;
  Widen(block.data(), out);
  return true;
}

}  // namespace monitor
