#include "monitor/diagnostics/InternalMemoryWorker.h"

#include <vector>

#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

namespace {

constexpr uint32_t kFillMark = 0x55000000;
constexpr uint32_t kBoundary = 4096;
constexpr uint32_t kPassTop = 100;

uint32_t Percent(uint32_t i) { return static_cast<uint32_t>((uint64_t{i} * 400) >> 20); }

// One pass over the memory: every word written once with its pattern, then
// read once; the reads go a 4096-word block at a time, the walking patterns
// word by word.
class InternalMemoryPass {
 public:
  InternalMemoryPass(MemTestContext& c, volatile void* window)
      : c_(c), window_(static_cast<volatile char*>(window)), fill_(kInternalMemoryWords), block_(kBoundary) {
    for (uint32_t j = 0; j < kInternalMemoryWords; ++j) fill_[j] = j | kFillMark;
  }

  void Fill() { kio_write_block(window_, fill_.data(), fill_.size() * 4); }

  // Verifies every word; returns the index at which the pass ended.
  uint32_t Verify(TestProgressSink& sink, uint32_t pass) {
    const bool full = (c_.mode.load() & 1) == 0;
    uint32_t i = 0;
    for (; i < kInternalMemoryWords; ++i) {
      if (i % kBoundary == 0) kio_read_block(block_.data(), window_ + 4 * i, kBoundary * 4);
      const uint32_t read = block_[i % kBoundary];
      if (read != fill_[i])
        Record(i, read, fill_[i]);
      else if (full && c_.mode.load() != 0)
        Walk(i);
      if (i % kBoundary != 0) continue;
      if (c_.pending.load() < 1) {
        const uint32_t percent = Percent(i) < 1 ? 1 : Percent(i);
        sink.Post(c_.mode.load(), layout_b::PackL(pass, percent));
        c_.pending.fetch_add(1);
      }
      if (c_.stopEvent.load()) break;
      c_.wordsTested.fetch_add(kBoundary);
    }
    return i;
  }

 private:
  // Walking ones, then walking zeros; the first pattern that fails is the
  // word's one error. The word is left holding 0x7FFFFFFF.
  void Walk(uint32_t i) {
    volatile void* word = window_ + 4 * i;
    for (int zeros = 0; zeros < 2; ++zeros) {
      for (uint32_t k = 0; k < 32; ++k) {
        const uint32_t pattern = zeros ? ~(1u << k) : 1u << k;
        kio_write32(word, pattern);
        const uint32_t read = kio_read32(word);
        if (read != pattern) return Record(i, read, pattern);
      }
    }
  }

  void Record(uint32_t i, uint32_t read, uint32_t expected) {
    if (c_.entryCount < kMemEntries) c_.entries[c_.entryCount++] = MemErrorEntry{i * 4, read, expected};
    c_.errorCount.fetch_add(1);
  }

  MemTestContext& c_;
  volatile char* window_;
  std::vector<uint32_t> fill_;
  std::vector<uint32_t> block_;
};

}  // namespace

void RunInternalMemoryTest(MemTestContext& c, TestProgressSink& sink) {
  CBoardDevice& device = *c.device;
  // A program left running would write into the memory under test.
  device.HoldDsp();
  const bool mapped = device.MapWindowAt(0);
  c.pending = 0;
  c.wordsTested = 0;
  c.entryCount = 0;
  uint32_t pass = 0;
  uint32_t ended = 0;
  if (mapped) {
    InternalMemoryPass run(c, device.HostAddress(0, boardmap::kWindowSize));
    while (!c.stopEvent.load()) {
      run.Fill();
      ended = run.Verify(sink, pass);
      if ((c.mode.load() & kMemLoopFlag) == 0) break;
      pass = pass >= kPassTop ? 0 : pass + 1;
    }
  } else {
    // Nothing was tested: the run counts as one failure, never as a pass.
    c.errorCount.fetch_add(1);
  }
  const uint32_t mode = c.mode.load();
  const intptr_t l = layout_b::PackL(pass, Percent(ended + 1));
  sink.Post(layout_b::PackW(mode, true), l);
  sink.Post(0, l);
  if (mapped) device.UnmapWindow();
}

}  // namespace monitor
