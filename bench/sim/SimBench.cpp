// The board model's hot paths: register writes into the McBSP0 pin control with
// the FPGA configuration port listening, and master-engine transfers.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "sim/Board.h"
#include "sim/FpgaImage.h"
#include "sim/ProgramSignature.h"
#include "sim/programs/FilterSignalProgram.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/ModuleAccess.h"
#include "tests/sim/TestHost.h"

namespace {

using namespace std::chrono_literals;

constexpr uint64_t kPcrOffset = 0x018C0024 - 0x01800000;

void WriteRegister(sim::Board& board, uint32_t dspAddress, uint32_t value) {
  board.Write(1, dspAddress - 0x01800000u, bus::Width::Word, value);
}

// Streams the real image through the pins, three PCR writes per bit, and
// starts over with a control pulse whenever the image is through, so the FPGA
// state machine does its full work on every write.
void BM_McbspPinWritesWithFpgaListening(benchmark::State& state) {
  sim::Board board{sim::BoardConfig{}};
  const auto image = sim::BuildFpgaImage();
  WriteRegister(board, 0x018C0008, 0);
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

// 16 MiB from SDRAM into host memory in the driver's 0xF800-byte segments,
// each started through the registers and ended by the host interrupt.
void BM_MasterEngine16MiB(benchmark::State& state) {
  constexpr uint32_t kTotal = 16u << 20, kSegment = 0xF800, kSdram = 0x80000000;
  constexpr uint64_t kBus = 0x40000000;
  sim::Board board{sim::BoardConfig{}};
  simtest::TestHost host(kBus, kTotal);
  board.Connect(&host);
  WriteRegister(board, 0x01800008, 0x105141D1);
  WriteRegister(board, 0x01800018, 0x6348F000);
  std::vector<unsigned char> pattern(kTotal, 0x5A);
  board.Write(2, 8, bus::Width::Word, kSdram >> 22);
  for (uint32_t page = 0; page < kTotal; page += 0x400000) {
    board.Write(2, 8, bus::Width::Word, (kSdram + page) >> 22);
    board.WriteBlock(0, 0, pattern.data() + page, 0x400000);
  }
  size_t interrupts = 0;
  for (auto _ : state) {
    for (uint32_t done = 0; done < kTotal; done += kSegment) {
      const uint32_t length = std::min(kSegment, kTotal - done);
      WriteRegister(board, 0x01C00010, kSdram + done);
      WriteRegister(board, 0x01C00014, static_cast<uint32_t>(kBus + done));
      WriteRegister(board, 0x01C00018, length << 16 | 1);
      if (!host.WaitForAssertions(++interrupts, 5000ms)) {
        state.SkipWithError("no host interrupt");
        break;
      }
      board.Write(2, 0, bus::Width::Word, 1);
    }
  }
  board.Connect(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BM_MasterEngine16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    while (dsp.Read(kStatus, bus::Width::Word) & 1)
      if (std::chrono::steady_clock::now() > deadline) return state.SkipWithError("no answer");
  }
}
BENCHMARK(BM_FilterProgramOneSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
