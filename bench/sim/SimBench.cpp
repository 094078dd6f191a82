// The board model's hot paths: register writes into the McBSP0 pin control with
// the FPGA configuration port listening, and master-engine transfers.

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "common/C6416Registers.h"
#include "sim/Board.h"
#include "sim/FpgaImage.h"
#include "sim/ProgramSignature.h"
#include "sim/programs/FilterSignalProgram.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/ModuleAccess.h"
#include "tests/sim/TestHost.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kPcr0 = c6416::kMcbsp0Base + c6416::mcbsp::kPcr;
constexpr uint64_t kPcrOffset = c6416::RegisterSpaceOffset(kPcr0);

void WriteRegister(sim::Board& board, uint32_t dspAddress, uint32_t value) {
  board.Write(1, c6416::RegisterSpaceOffset(dspAddress), bus::Width::Word, value);
}

// Streams the real image through the pins, three PCR writes per bit, and
// starts over with a control pulse whenever the image is through, so the FPGA
// state machine does its full work on every write.
void BM_McbspPinWritesWithFpgaListening(benchmark::State& state) {
  sim::Board board{sim::BoardConfig{}};
  const auto image = sim::BuildFpgaImage();
  WriteRegister(board, c6416::kMcbsp0Base + c6416::mcbsp::kSpcr, 0);
  auto pulse = [&] {
    board.Write(1, kPcrOffset, bus::Width::Word, 0xFF2A);
    board.Write(1, kPcrOffset, bus::Width::Word, 0xFF22);
  };
  pulse();
  size_t next = 0;
  uint32_t shadow = 0xFF22;
  int64_t writes = 0;
  for (auto _ : state) {
    const uint8_t byte = image[next];
    for (int bit = 0; bit < 8; ++bit) {
      shadow &= ~0x02u;
      board.Write(1, kPcrOffset, bus::Width::Word, shadow);
      shadow = (byte >> bit) & 1 ? shadow | 0x20u : shadow & ~0x20u;
      board.Write(1, kPcrOffset, bus::Width::Word, shadow);
      shadow |= 0x02u;
      board.Write(1, kPcrOffset, bus::Width::Word, shadow);
    }
    writes += 24;
    if (++next == image.size()) {
      next = 0;
      pulse();
      writes += 2;
    }
  }
  state.SetItemsProcessed(writes);
  state.counters["writes_per_second"] = benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_McbspPinWritesWithFpgaListening);

constexpr uint32_t kTotal = 16u << 20, kSegment = 0xF800, kSdram = 0x80000000;
constexpr uint64_t kBus = 0x40000000;
using c6416::pci::kStartFromPciPrefetch;
using c6416::pci::kStartToPci;

// SDRAM holds data once EMIFA has set it up.
void SetUpSdram(sim::Board& board) {
  WriteRegister(board, c6416::kEmifABase + c6416::emif::kCectl0, 0x105141D1);
  WriteRegister(board, c6416::kEmifABase + c6416::emif::kSdctl, 0x6348F000);
}

// kTotal bytes between host memory and SDRAM in the driver's segments, each
// started through the registers and ended by the host interrupt.
bool MasterTransfer(sim::Board& board, simtest::TestHost& host, unsigned start, size_t* interrupts) {
  for (uint32_t done = 0; done < kTotal; done += kSegment) {
    const uint32_t length = std::min(kSegment, kTotal - done);
    WriteRegister(board, c6416::kDspma, kSdram + done);
    WriteRegister(board, c6416::kPcima, static_cast<uint32_t>(kBus + done));
    WriteRegister(board, c6416::kPcimc, c6416::pci::Pcimc(length, start));
    if (!host.WaitForAssertions(++*interrupts, 5000ms)) return false;
    board.Write(2, c6416::hostport::kHsr, bus::Width::Word, c6416::hostport::kHsrIntSrc);
  }
  return true;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// 16 MiB from SDRAM into host memory.
void BM_MasterEngine16MiB(benchmark::State& state) {
  sim::Board board{sim::BoardConfig{}};
  simtest::TestHost host(kBus, kTotal);
  board.Connect(&host);
  SetUpSdram(board);
  std::vector<unsigned char> pattern(kTotal, 0x5A);
  board.Write(2, c6416::hostport::kDspp, bus::Width::Word, kSdram >> c6416::hostport::kDsppPageShift);
  for (uint32_t page = 0; page < kTotal; page += 0x400000) {
    board.Write(2, c6416::hostport::kDspp, bus::Width::Word, (kSdram + page) >> c6416::hostport::kDsppPageShift);
    board.WriteBlock(0, 0, pattern.data() + page, 0x400000);
  }
  size_t interrupts = 0;
  for (auto _ : state) {
    if (!MasterTransfer(board, host, kStartToPci, &interrupts)) {
      state.SkipWithError("no host interrupt");
      break;
    }
  }
  board.Connect(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BM_MasterEngine16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first 16 MiB written into SDRAM that the model has never touched, beside
// what the operating system charges for fresh pages (a memset of 16 MiB just
// mapped) and the same transfer again into memory already touched. The model's
// own share is what the first write costs beyond the sum of the two.
void BM_FirstSdramWrite16MiB(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double first = 0, memset = 0, repeat = 0;
  for (auto _ : state) {
    void* fresh = mmap(nullptr, kTotal, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) {
      state.SkipWithError("no memory");
      break;
    }
    auto t0 = Clock::now();
    std::memset(fresh, 0x5A, kTotal);
    memset += Milliseconds(Clock::now() - t0);
    benchmark::DoNotOptimize(fresh);
    munmap(fresh, kTotal);

    auto board = std::make_unique<sim::Board>(sim::BoardConfig{});
    simtest::TestHost host(kBus, kTotal);
    board->Connect(&host);
    SetUpSdram(*board);
    size_t interrupts = 0;
    t0 = Clock::now();
    bool ok = MasterTransfer(*board, host, kStartFromPciPrefetch, &interrupts);
    const double once = Milliseconds(Clock::now() - t0);
    t0 = Clock::now();
    ok = ok && MasterTransfer(*board, host, kStartFromPciPrefetch, &interrupts);
    repeat += Milliseconds(Clock::now() - t0);
    first += once;
    board->Connect(nullptr);
    if (!ok) {
      state.SkipWithError("no host interrupt");
      break;
    }
    state.SetIterationTime(once / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / n;
  state.counters["fresh_memset_ms"] = memset / n;
  state.counters["repeat_ms"] = repeat / n;
  state.counters["first_over_memset_plus_repeat"] = first / (memset + repeat);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BM_FirstSdramWrite16MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// A board with the built-in mezzanine configuration in its chips, synchronised.
struct ConfiguredBoard {
  ConfiguredBoard() : board(Configured()), bus(board), module(bus) {
    loaded = simtest::LoadModuleRecord(module, KESTREL_VORNEX_211_PATH, 4);
    bus.Write16(simtest::Reg(0x4C), 0xFFFF);
    bus.Write16(simtest::Reg(0x4C), 0x0002);
  }
  static sim::BoardConfig Configured() {
    sim::BoardConfig config;
    config.fpgaLoaded = true;
    return config;
  }
  sim::Board board;
  simtest::BoardBus bus;
  simtest::ModuleAccess module;
  bool loaded = false;
};

// The model's work for one set of the filter page's blocks: 1024 samples of
// each of the 16 DDC outputs, straight from the path.
void BM_DdcSixteenBlocks(benchmark::State& state) {
  ConfiguredBoard rig;
  if (!rig.loaded) return state.SkipWithError("no configuration 211");
  std::vector<sim::DdcSample> block(1024);
  for (auto _ : state)
    for (unsigned output = 0; output < 16; ++output) {
      rig.board.GetMezzanine().DdcOutput(output / 4, output % 4, block.data(), block.size());
      benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_DdcSixteenBlocks)->Unit(benchmark::kMillisecond);

// Program 193 answering one request: the 16 outputs read through FPGA2's data
// port and written into DSP memory, from the host interrupt to the answer.
void BM_FilterProgramOneSet(benchmark::State& state) {
  ConfiguredBoard rig;
  if (!rig.loaded) return state.SkipWithError("no configuration 211");
  sim::DspBus& dsp = rig.board.GetDspBus();
  const auto words = sim::ProgramSignatureWords(sim::ProgramModelId::FilterSignal);
  for (uint32_t i = 0; i < 4; ++i) dsp.Write(sim::kProgramSignatureAddress + 4 * i, bus::Width::Word, words[i]);
  rig.board.GetDspCore().DspInt();
  constexpr uint32_t kStatus = sim::FilterSignalProgram::kStatus;
  for (auto _ : state) {
    dsp.Write(kStatus, bus::Width::Word, 1);
    rig.board.GetDspCore().DspInt();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The host looks now and then, as the page's tick does, and leaves the cores to the model.
    while (dsp.Read(kStatus, bus::Width::Word) & 1) {
      if (std::chrono::steady_clock::now() > deadline) return state.SkipWithError("no answer");
      std::this_thread::sleep_for(50us);
    }
  }
}
BENCHMARK(BM_FilterProgramOneSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
