// The board model's hot paths: register writes into the McBSP0 pin control with
// the FPGA configuration port listening, and master-engine transfers.

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "sim/Board.h"
#include "sim/FpgaImage.h"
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

constexpr uint32_t kTotal = 16u << 20, kSegment = 0xF800, kSdram = 0x80000000;
constexpr uint64_t kBus = 0x40000000;
constexpr unsigned kStartToPci = 1, kStartFromPci = 2;

// SDRAM holds data once EMIFA has set it up.
void SetUpSdram(sim::Board& board) {
  WriteRegister(board, 0x01800008, 0x105141D1);
  WriteRegister(board, 0x01800018, 0x6348F000);
}

// kTotal bytes between host memory and SDRAM in the driver's segments, each
// started through the registers and ended by the host interrupt.
bool MasterTransfer(sim::Board& board, simtest::TestHost& host, unsigned start, size_t* interrupts) {
  for (uint32_t done = 0; done < kTotal; done += kSegment) {
    const uint32_t length = std::min(kSegment, kTotal - done);
    WriteRegister(board, 0x01C00010, kSdram + done);
    WriteRegister(board, 0x01C00014, static_cast<uint32_t>(kBus + done));
    WriteRegister(board, 0x01C00018, length << 16 | start);
    if (!host.WaitForAssertions(++*interrupts, 5000ms)) return false;
    board.Write(2, 0, bus::Width::Word, 1);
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
  board.Write(2, 8, bus::Width::Word, kSdram >> 22);
  for (uint32_t page = 0; page < kTotal; page += 0x400000) {
    board.Write(2, 8, bus::Width::Word, (kSdram + page) >> 22);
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
    bool ok = MasterTransfer(*board, host, kStartFromPci, &interrupts);
    const double once = Milliseconds(Clock::now() - t0);
    t0 = Clock::now();
    ok = ok && MasterTransfer(*board, host, kStartFromPci, &interrupts);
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

}  // namespace
