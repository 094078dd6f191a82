// Board configuration through the library on a board of the board model:
// XKESTREL_InitDevice whole, and its parts, to show where the time goes.
#include <benchmark/benchmark.h>

#include <string>

#include "boardlib/XKESTREL.h"
#include "common/Status.h"
#include "platform/io/kestrel_io.h"
#include "platform/kernel/Pnp.h"
#include "platform/os/Sync.h"
#include "sim/Board.h"
#include "sim/FpgaImage.h"

namespace {

constexpr uint32_t kPcr0 = 0x018C0024, kGpdh = 0x01B00010;

// One board behind the driver, opened as board 0, for the whole run.
struct OpenBoard {
  sim::Board board{sim::BoardConfig{}};
  char* registers = nullptr;
  bool ok = false;
  OpenBoard() {
    kernel::BootOptions options;
    options.functions.emplace_back(&board, kernel::SlotOptions{});
    std::string error;
    if (kernel::Boot(options, &error) != kernel::kStatusSuccess || XKESTREL_Init(0) != S_OK) return;
    void* window = nullptr;
    void* view = nullptr;
    XKESTREL_GetWindows(0, &window, &view);
    registers = static_cast<char*>(view);
    ok = registers != nullptr;
  }
  volatile void* Register(uint32_t dspAddress) const { return registers + (dspAddress - 0x01800000); }
};

OpenBoard& Rig() {
  static OpenBoard* rig = new OpenBoard;  // lives to the end of the process, as the driver's boards do
  return *rig;
}

// The whole operation: peripherals, the three 10 ms waits, 98,023 image bytes
// as 2,352,552 pin writes plus the trailer, and the status checks.
void BM_InitDevice(benchmark::State& state) {
  OpenBoard& rig = Rig();
  if (!rig.ok) return state.SkipWithError("no board");
  for (auto _ : state) {
    if (XKESTREL_InitDevice(0) != S_OK) return state.SkipWithError("configuration failed");
  }
}
// Wall time: a third of the operation is sleeping.
BENCHMARK(BM_InitDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The peripheral set-up alone: warm reset, GPIO, two clock words, EMIFs.
void BM_Reset(benchmark::State& state) {
  OpenBoard& rig = Rig();
  if (!rig.ok) return state.SkipWithError("no board");
  for (auto _ : state) XKESTREL_Reset(0, 1);
}
BENCHMARK(BM_Reset)->Unit(benchmark::kMicrosecond);

// The data phase's write pattern with the FPGA listening: three PCR writes a
// bit through the register view, the image streamed after a control pulse.
void BM_ImageWritesWithFpgaListening(benchmark::State& state) {
  OpenBoard& rig = Rig();
  if (!rig.ok) return state.SkipWithError("no board");
  const auto image = sim::BuildFpgaImage();
  volatile void* pcr = rig.Register(kPcr0);
  for (auto _ : state) {
    kio_write32(pcr, 0xFF2A);
    kio_write32(pcr, 0xFF22);
    uint32_t shadow = 0xFF22;
    for (const uint8_t byte : image) {
      for (unsigned bit = 0; bit < 8; ++bit) {
        shadow &= ~0x02u;
        kio_write32(pcr, shadow);
        shadow = (byte >> bit) & 1 ? shadow | 0x20u : shadow & ~0x20u;
        kio_write32(pcr, shadow);
        shadow |= 0x02u;
        kio_write32(pcr, shadow);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sim::kFpgaImageSize) * 24);
}
BENCHMARK(BM_ImageWritesWithFpgaListening)->Unit(benchmark::kMillisecond);

// The same number of writes to a register nobody listens to: the cost of the
// accessor, the driver's view and the model's register bank without the FPGA.
void BM_ImageWritesToAQuietRegister(benchmark::State& state) {
  OpenBoard& rig = Rig();
  if (!rig.ok) return state.SkipWithError("no board");
  volatile void* reg = rig.Register(kGpdh);
  constexpr uint32_t kWrites = sim::kFpgaImageSize * 24;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kWrites; ++i) kio_write32(reg, i);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWrites});
}
BENCHMARK(BM_ImageWritesToAQuietRegister)->Unit(benchmark::kMillisecond);

// The protocol's three 10 ms settle waits as the system's sleep delivers them.
void BM_ThreeSettleWaits(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) os::Sleep(10);
  }
}
BENCHMARK(BM_ThreeSettleWaits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
