/*
 * Maps the window at the test's base, then runs passes that read each word, store it, and record
 * mismatches against j, posting progress at most every 100 ms and stopping when the mode is zeroed
 * or becomes another test.
 */
#include "monitor/diagnostics/HostTestWorker.h"

#include <chrono>

#include "platform/clock/MachineClock.h"
#include "monitor/core/CBoardDevice.h"

namespace monitor {

namespace {

using Clock = machine::Clock;
constexpr uint32_t kBoundary = 4096;
constexpr auto kPostInterval = std::chrono::milliseconds(100);
constexpr uint32_t kCycleTop = 100;
constexpr uint32_t kWaitFailed = 2;

// Start mode 4 matches modes 3 and 4; 0 matches nothing.
bool IsModeOf(uint32_t mode, uint32_t startMode) { return mode != 0 && SingleModeOf(mode) == SingleModeOf(startMode); }

// One pass; false when a stop was seen at a boundary.
bool RunPass(TestContext& c, BusWordTest& test, TestProgressSink& sink, PendingCounter& pending, uint32_t& cycle,
             Clock::time_point& lastPost) {
  const bool loop = IsLoopMode(c.mode.load());
  const uint32_t words = c.wordCount;
  // The fail list restarts each pass; the error count runs on.
  c.failListCount = 0;
  for (uint32_t j = 0; j < words; ++j) {
    const uint32_t value = test.Access(j);
    c.readBack[j] = value;
    if (value != j) {
      if (c.failListCount < kFailListSize) c.failList[c.failListCount++] = j;
      ++c.errorCount;
    }
    if (j % kBoundary != kBoundary - 1) continue;
    const auto now = Clock::now();
    // Skipped while the previous post is still pending.
    if (now - lastPost > kPostInterval && pending.load() < 1) {
      cycle = cycle >= kCycleTop ? 0 : cycle + 1;
      // j = 4095 of 65536 words gives 409500 / 65536 = 6 percent.
      const uint32_t off = 100 * j;
      const uint32_t progress = loop ? cycle : off / words;
      sink.Post(c.errorCount, layout_a::Pack(progress, false, c.mode.load()));
      pending.fetch_add(1);
      lastPost = now;
    }
    // A zeroed mode stops mid-pass; a switch to another test is seen only at pass end.
    if (c.mode.load() == 0) return false;
  }
  return true;
}

}  // namespace

void RunHostTest(TestContext& c, BusWordTest& test, TestProgressSink& sink, PendingCounter& pending) {
  CBoardDevice& device = *c.device;
  auto lastPost = Clock::now();
  const bool mapped = device.MapWindowAt(test.WindowBase());
  const uint32_t startMode = c.mode.load();
  const bool loop = IsLoopMode(startMode);
  c.errorCount = 0;
  // Keeps every pass inside readBack.
  if (c.wordCount > kTestWords) c.wordCount = kTestWords;
  uint32_t cycle = 0;
  if (!mapped) {
    c.waitStatus = kWaitFailed;
    c.mode = 0;
  }
  while (IsModeOf(c.mode.load(), startMode)) {
    if (!RunPass(c, test, sink, pending, cycle, lastPost)) break;
    if (!loop) c.mode = 0;
  }
  if (mapped) test.Finish();
  const uint32_t progress = loop ? cycle : 100;
  sink.Post(c.errorCount, layout_a::Pack(progress, true, startMode));
  // The second post carries the mode now, 0 after a stop or a single run.
  sink.Post(c.errorCount, layout_a::Pack(progress, true, c.mode.load()));
  if (mapped) device.UnmapWindow();
}

}  // namespace monitor
