// Program 206 as the board model plays it, run against a small memory map of
// its own: the block protocol, the passes, the entries, the stop on reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <map>
#include <set>
#include <vector>

#include "common/BoardMap.h"
#include "sim/programs/SdramTestProgram.h"

namespace {

using sim::SdramTestProgram;

// Internal memory as a map, SDRAM as words from its base; reads of the bad
// addresses come back with bit 0 inverted. The host's interrupt is one start;
// the program is stopped after `passesBeforeStop` completed passes.
class FakeDsp final : public sim::ProgramContext {
 public:
  explicit FakeDsp(uint32_t sdramBytes) : sdram_(sdramBytes / 4) {}

  uint32_t ReadWord(uint32_t address) override {
    if (address >= boardmap::kSdramBase) {
      const uint32_t value = sdram_.at((address - boardmap::kSdramBase) / 4);
      return bad.count(address) ? value ^ 1 : value;
    }
    return internal[address];
  }
  void WriteWord(uint32_t address, uint32_t value) override {
    if (address >= boardmap::kSdramBase) {
      sdram_.at((address - boardmap::kSdramBase) / 4) = value;
      return;
    }
    internal[address] = value;
    if (address == SdramTestProgram::kProgress) progress.push_back(value);
  }
  // The program moves words only; the narrower paths go through them.
  uint16_t Read16(uint32_t address) override { return static_cast<uint16_t>(ReadWord(address & ~3u) >> (8 * (address & 2))); }
  void Write16(uint32_t address, uint16_t value) override {
    const uint32_t shift = 8 * (address & 2);
    WriteWord(address & ~3u, (ReadWord(address & ~3u) & ~(0xFFFFu << shift)) | uint32_t(value) << shift);
  }
  void ReadBytes(uint32_t address, void* destination, size_t length) override {
    ReadWords(address, static_cast<uint32_t*>(destination), length / 4);
  }
  void WriteBytes(uint32_t address, const void* source, size_t length) override {
    WriteWords(address, static_cast<const uint32_t*>(source), length / 4);
  }
  void RaiseHostInterrupt() override {}
  bool Wait(std::chrono::microseconds) override {
    const auto done = internal.find(SdramTestProgram::kPassesDone);
    return (done == internal.end() ? 0 : done->second) < passesBeforeStop && ++waits < 1000000;
  }
  bool Pause(std::chrono::microseconds duration) override { return Wait(duration); }
  uint32_t TakeHostInterrupts() override { return std::exchange(interrupts, 0); }

  // Writes the block as the host does and interrupts.
  void Command(uint32_t command, uint32_t passes, uint32_t end) {
    internal[SdramTestProgram::kStart] = 0;
    internal[SdramTestProgram::kEnd] = end;
    internal[SdramTestProgram::kCommand] = command;
    internal[SdramTestProgram::kPasses] = passes;
    interrupts = 1;
  }

  std::map<uint32_t, uint32_t> internal;
  std::set<uint32_t> bad;
  std::vector<uint32_t> progress;
  uint32_t interrupts = 0;
  uint32_t passesBeforeStop = 1;
  uint64_t waits = 0;

 private:
  std::vector<uint32_t> sdram_;
};

constexpr uint32_t kRange = 0x10000;  // 16384 words

TEST(SdramTestProgram, QuickPassFindsTheBadWordOnlyAndCountsInSteps) {
  FakeDsp dsp(kRange);
  dsp.bad.insert(0x80001234 & ~3u);
  dsp.Command(SdramTestProgram::kQuick, 1, kRange);
  SdramTestProgram().Run(dsp);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kPassesDone], 1u);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kErrors], 1u);
  ASSERT_EQ(dsp.internal[SdramTestProgram::kEntryCount], 1u);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kEntries], 0x80001234u & ~3u);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kEntries + 8], dsp.internal[SdramTestProgram::kEntries + 4] ^ 1);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kEntries + 12], 0u);
  ASSERT_FALSE(dsp.progress.empty());
  EXPECT_EQ(dsp.progress.front(), 0u);
  EXPECT_EQ(dsp.progress.back(), kRange / 4);
  for (uint32_t p : dsp.progress) EXPECT_EQ(p % 512, 0u) << p;
  for (size_t i = 1; i < dsp.progress.size(); ++i) EXPECT_GE(dsp.progress[i], dsp.progress[i - 1]);
}

TEST(SdramTestProgram, FullPassAddsTheWalkingPatterns) {
  FakeDsp dsp(kRange);
  dsp.bad.insert(0x80000100);
  dsp.Command(SdramTestProgram::kFull, 1, kRange);
  SdramTestProgram().Run(dsp);
  // Fill, walking ones, walking zeros: each finds the word.
  ASSERT_EQ(dsp.internal[SdramTestProgram::kErrors], 3u);
  std::set<uint32_t> written;
  for (uint32_t e = 0; e < 3; ++e) {
    EXPECT_EQ(dsp.internal[SdramTestProgram::kEntries + 16 * e], 0x80000100u);
    written.insert(dsp.internal[SdramTestProgram::kEntries + 16 * e + 4]);
  }
  EXPECT_TRUE(written.count(1u << (0x40 % 32)));
  EXPECT_TRUE(written.count(~(1u << (0x40 % 32))));
  EXPECT_EQ(dsp.progress.back(), kRange / 4);
}

TEST(SdramTestProgram, KeepsAtMost1024EntriesAndCountsOn) {
  FakeDsp dsp(kRange);
  for (uint32_t a = 0; a < 2000; ++a) dsp.bad.insert(boardmap::kSdramBase + 4 * a);
  dsp.Command(SdramTestProgram::kQuick, 1, kRange);
  SdramTestProgram().Run(dsp);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kErrors], 2000u);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kEntryCount], 1024u);
  EXPECT_EQ(dsp.internal.count(SdramTestProgram::kEntries + 16 * 1024), 0u);
}

TEST(SdramTestProgram, LoopRunsPassAfterPassUntilStopped) {
  FakeDsp dsp(kRange);
  dsp.passesBeforeStop = 3;
  dsp.Command(SdramTestProgram::kQuick, 0xFFFF, kRange);
  SdramTestProgram().Run(dsp);
  EXPECT_EQ(dsp.internal[SdramTestProgram::kPassesDone], 3u);
  // Every pass after a complete one starts its count at 0 again.
  int restarts = 0;
  for (size_t i = 1; i < dsp.progress.size(); ++i)
    if (dsp.progress[i] < dsp.progress[i - 1]) {
      EXPECT_EQ(dsp.progress[i - 1], kRange / 4);
      EXPECT_EQ(dsp.progress[i], 0u);
      ++restarts;
    }
  EXPECT_EQ(restarts, 3);  // the fourth pass had begun when the reset came
}

TEST(SdramTestProgram, DoesNothingBeforeTheHostInterrupt) {
  FakeDsp dsp(kRange);
  dsp.passesBeforeStop = 0;  // stops at the first wait
  dsp.internal[SdramTestProgram::kCommand] = SdramTestProgram::kQuick;
  dsp.internal[SdramTestProgram::kPasses] = 1;
  SdramTestProgram().Run(dsp);
  EXPECT_TRUE(dsp.progress.empty());
  EXPECT_EQ(dsp.internal.count(SdramTestProgram::kPassesDone), 0u);
}

}  // namespace
