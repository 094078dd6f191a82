#pragma once
// The block a bus or FIFO test page shares with its worker thread, and the
// run modes: an odd mode runs one pass, the even mode above it loops.

#include <array>
#include <atomic>
#include <cstdint>

namespace monitor {

class CBoardDevice;

inline constexpr uint32_t kTestWords = 65536;
inline constexpr uint32_t kFailListSize = 100;

struct TestContext {
  std::array<uint32_t, kTestWords> readBack{};
  uint32_t wordCount = 0;
  std::array<uint32_t, kFailListSize> failList{};
  uint32_t failListCount = 0;
  uint64_t errorCount = 0;  // over every pass of a loop run: 64-bit, it grows for as long as the run goes
  // The only field the page writes while the worker runs (0 asks it to stop).
  std::atomic<uint32_t> mode{0};
  CBoardDevice* device = nullptr;
  void* page = nullptr;
  uint32_t chip = 0;
  uint32_t waitStatus = 0;

  // Every field back to zero, before each run.
  void Clear();
  // Clear(), then what every run starts with.
  void Prepare(CBoardDevice* runDevice, void* runPage, uint32_t runMode, uint32_t runWords);
};

constexpr bool IsLoopMode(uint32_t mode) { return mode != 0 && mode % 2 == 0; }
// The single-run mode of a test, whichever of its two modes is given.
constexpr uint32_t SingleModeOf(uint32_t mode) { return IsLoopMode(mode) ? mode - 1 : mode; }

}  // namespace monitor
