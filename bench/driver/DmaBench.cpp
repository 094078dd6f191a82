// Bus-master DMA through the driver: 16 MiB between a host buffer and DSP SDRAM
// in both directions, with every segment's interrupt, DPC and bounce copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "driver/KestrelIo.h"
#include "platform/kernel/Pnp.h"
#include "platform/os/Devices.h"
#include "sim/Board.h"
#include "tests/support/DeviceClient.h"

namespace {

// 16 << 20 is 16,777,216 bytes. It sizes the host buffer, the record's length and the
// per-iteration byte count reported to the benchmark.
constexpr size_t kBytes = 16 << 20;
constexpr uint32_t kSdram = 0x80000000;

// One model board booted behind the driver, with its interface opened as device 0. TheRig builds
// it once and never frees it, so both benchmarks share the board and handle.
struct Rig {
  sim::Board board{sim::BoardConfig{}};
  os::Handle handle = os::kInvalidHandle;
  Rig() {
    kernel::BootOptions options;
    options.functions = {{&board, {}}};
    std::string error;
    kernel::Boot(options, &error);
    handle = testing_support::OpenInterface(kestrel::kInterfaceGuid, 0);
    // SDRAM holds data once EMIFA has set it up.
    const uint32_t cectl0[] = {0x01800008, 1, 0x105141D1};
    const uint32_t sdctl[] = {0x01800018, 1, 0x6348F000};
    uint32_t returned = 0;
    // Both control words go through the driver's word-write request before any transfer exists, so
    // SDRAM at kSdram is set up by the first DMA.
    os::DeviceIoControl(handle, kestrel::IOCTL_KESTREL_WRITE_WORDS, cectl0, sizeof cectl0, nullptr, 0, &returned);
    os::DeviceIoControl(handle, kestrel::IOCTL_KESTREL_WRITE_WORDS, sdctl, sizeof sdctl, nullptr, 0, &returned);
  }
};

Rig& TheRig() {
  static Rig* rig = new Rig;
  return *rig;
}

// Issues one driver DMA request per iteration with the same record and buffer; code picks the
// direction. The 0x5A-filled buffer is the source toward the DSP and the destination from it. The
// loop stops at the first failed request.
void Transfer(benchmark::State& state, uint32_t code, uint32_t flags) {
  Rig& rig = TheRig();
  std::vector<unsigned char> buffer(kBytes, 0x5A);
  // Fields in order: SDRAM start, the 16,777,216-byte length as uint32_t, and the flags (1 in both
  // benchmarks).
  const kestrel::DmaRequestRecord record{kSdram, static_cast<uint32_t>(kBytes), flags};
  for (auto _ : state) {
    uint32_t returned = 0;
    if (!os::DeviceIoControl(rig.handle, code, &record, sizeof record, buffer.data(), kBytes, &returned)) {
      state.SkipWithError("the DMA request failed");
      break;
    }
  }
  // For example, 10 iterations report 167,772,160 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_DmaToDsp16MiB(benchmark::State& state) { Transfer(state, kestrel::IOCTL_KESTREL_DMA_TO_DSP, 1); }
void BM_DmaFromDsp16MiB(benchmark::State& state) { Transfer(state, kestrel::IOCTL_KESTREL_DMA_FROM_DSP, 1); }
BENCHMARK(BM_DmaToDsp16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DmaFromDsp16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
