#pragma once
// The block the memory page shares with its internal memory worker. Mode
// bit 15 marks a loop run; the counters are read by the page while the
// worker runs, the entries only after it has ended. The counters are 64-bit:
// a loop run tests 262144 words a pass and runs for days.

#include <array>
#include <atomic>
#include <cstdint>

namespace monitor {

class CBoardDevice;

inline constexpr uint32_t kMemLoopFlag = 0x8000;
inline constexpr uint32_t kMemQuick = 1, kMemFull = 2;
inline constexpr uint32_t kMemEntries = 100;
inline constexpr uint32_t kInternalMemoryWords = 0x40000;  // 1 MiB from DSP address 0

struct MemErrorEntry {
  uint32_t address;   // byte offset from DSP address 0
  uint32_t read;
  uint32_t expected;
};

struct MemTestContext {
  std::atomic<uint32_t> mode{0};
  std::atomic<bool> stopEvent{false};  // manual-reset: set to stop, reset before a run
  std::atomic<int32_t> pending{0};
  std::atomic<int64_t> wordsTested{0};
  std::atomic<int64_t> errorCount{0};
  CBoardDevice* device = nullptr;
  void* page = nullptr;
  uint32_t entryCount = 0;
  std::array<MemErrorEntry, kMemEntries> entries{};

  // Zeros every field but the stop event, before each run.
  void Clear();
};

}  // namespace monitor
