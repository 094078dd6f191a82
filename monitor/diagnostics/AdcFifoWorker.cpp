/*
 * Runs the ADC FIFO test. Each pass fetches one 2048-word block, by EDMA or by host reads as the
 * start mode says, and checks its counter words from word 2 or 3. Loop runs repeat while c.mode
 * keeps the start's single mode and post progress at most every 100 ms, only when no post is
 * pending; other runs stop after one block.
 */
#include "monitor/diagnostics/AdcFifoWorker.h"

#include <chrono>

#include "platform/clock/MachineClock.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/AdcFifoAccess.h"
#include "monitor/diagnostics/FifoCounterRule.h"

namespace monitor {

namespace {

using Clock = machine::Clock;
constexpr auto kPostInterval = std::chrono::milliseconds(100);
constexpr uint32_t kCycleTop = 100;
constexpr uint32_t kWaiting = 2;

// Mode 0 stops the run; any other mode continues it only while its single mode matches the start
// mode's.
bool IsModeOf(uint32_t mode, uint32_t startMode) { return mode != 0 && SingleModeOf(mode) == SingleModeOf(startMode); }

// One block into readBack; false, with waitStatus left at 2, when the
// hardware did not deliver it.
bool FetchBlock(TestContext& c, bool edma) {
  CBoardDevice& device = *c.device;
  auto block = std::span<uint32_t, kFifoBlockWords>(c.readBack.data(), kFifoBlockWords);
  c.waitStatus = kWaiting;
  const bool fetched = edma ? ReadFifoByEdma(device, block)
                            : ArmFifoForHost(device) && StartAndWaitFifoReady(device) && ReadFifoByHost(device, block);
  if (!fetched) return false;
  c.waitStatus = 0;
  c.wordCount = kFifoBlockWords;
  return true;
}

}  // namespace

void RunAdcFifoTest(TestContext& c, uint32_t startMode, TestProgressSink& sink, PendingCounter& pending) {
  const bool edma = SingleModeOf(startMode) == kAdcEdmaMode;
  const bool loop = IsLoopMode(startMode);
  const uint32_t first = edma ? kFirstCheckedEdma : kFirstCheckedPci;
  c.errorCount = 0;
  uint32_t cycle = 0;
  auto lastPost = Clock::now();
  while (IsModeOf(c.mode.load(), startMode)) {
    c.failListCount = 0;
    if (!FetchBlock(c, edma)) break;
    CheckCounterWords(std::span<const uint32_t>(c.readBack.data(), kFifoBlockWords), first, &c);
    if (!loop) {
      c.mode = 0;
      break;
    }
    const auto now = Clock::now();
    if (now - lastPost > kPostInterval && pending.load() < 1) {
      // The cycle counts 0 to 100 and wraps: after 100 comes 0.
      cycle = cycle >= kCycleTop ? 0 : cycle + 1;
      sink.Post(c.errorCount, layout_a::Pack(cycle, false, c.mode.load()));
      pending.fetch_add(1);
      lastPost = now;
    }
  }
  // A run that ended waiting ends here: its mode is given up.
  if (c.waitStatus == kWaiting) c.mode = 0;
  // One-shot runs report 100; loop runs report the last posted cycle.
  const uint32_t progress = loop ? cycle : 100;
  sink.Post(c.errorCount, layout_a::Pack(progress, true, startMode));
  // This is posted again with the current mode, which is 0 after a one-shot run or a fetch that
  // did not deliver.
  sink.Post(c.errorCount, layout_a::Pack(progress, true, c.mode.load()));
  c.device->UnmapWindow();
}

}  // namespace monitor
