// The command loop of the DSP-resident test programs, against a small memory
// map and a run that only counts its passes: which passes words are counts,
// which one loops until a reset, and what a command the program does not
// know leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "sim/programs/DdcFifoTestProgram.h"
#include "sim/programs/SdramTestProgram.h"
#include "sim/programs/TestCommandLoop.h"

namespace {

constexpr uint32_t kCommandWord = 0x10000, kPassesWord = 0x10004, kPassesDone = 0x10008, kErrors = 0x1000C,
                   kEntryCount = 0x10010, kEntries = 0x10020, kResult = 0x10014;
constexpr uint32_t kCleared[] = {kPassesDone, kErrors, kEntryCount, kResult};
constexpr uint32_t kCommands[] = {7};
// A loop value small enough that the run can show it is no count.
constexpr uint32_t kLoop = 2;
constexpr sim::TestCommandBlock kBlock{kCommandWord, kPassesWord, kPassesDone, kErrors, kEntryCount,
                                       kEntries,     2,           kCleared,    kCommands, kLoop};

// Memory as a map; one host interrupt; the program is stopped when it waits
// for the next command.
class FakeDsp final : public sim::ProgramContext {
 public:
  uint32_t ReadWord(uint32_t address) override { return memory[address]; }
  void WriteWord(uint32_t address, uint32_t value) override { memory[address] = value; }
  uint16_t Read16(uint32_t) override { return 0; }
  void Write16(uint32_t, uint16_t) override {}
  void ReadBytes(uint32_t, void*, size_t) override {}
  void WriteBytes(uint32_t, const void*, size_t) override {}
  void RaiseHostInterrupt() override {}
  bool Wait(std::chrono::microseconds) override { return false; }
  bool Pause(std::chrono::microseconds) override { return false; }
  uint32_t TakeHostInterrupts() override { return std::exchange(interrupts, 0); }

  void Command(uint32_t command, uint32_t passes) {
    memory[kCommandWord] = command;
    memory[kPassesWord] = passes;
    interrupts = 1;
  }

  std::map<uint32_t, uint32_t> memory;
  uint32_t interrupts = 0;
};

// Passes that succeed until the reset, which comes at pass `resetAt`.
class CountingRun final : public sim::TestRun {
 public:
  CountingRun(unsigned resetAt, unsigned* passes) : resetAt_(resetAt), passes_(passes) {}
  bool Pass() override { return ++*passes_ < resetAt_; }

 private:
  unsigned resetAt_;
  unsigned* passes_;
};

struct PassesCase {
  const char* name;
  uint32_t passes;
  uint32_t passesDone;  // when the reset comes at the tenth pass
};

class TestCommandPasses : public testing::TestWithParam<PassesCase> {};

TEST_P(TestCommandPasses, CountOrLoopUntilReset) {
  FakeDsp dsp;
  dsp.memory[kResult] = 99;
  dsp.Command(7, GetParam().passes);
  unsigned passes = 0;
  sim::RunTestCommands(dsp, kBlock, {}, [&](sim::ProgramContext&, uint32_t command) {
    EXPECT_EQ(command, 7u);
    return std::make_unique<CountingRun>(10, &passes);
  });
  EXPECT_EQ(dsp.memory[kPassesDone], GetParam().passesDone);
  EXPECT_EQ(dsp.memory[kResult], 0u) << "result words are cleared as the command arrives";
}

INSTANTIATE_TEST_SUITE_P(Passes, TestCommandPasses,
                         testing::Values(PassesCase{"One", 1, 1}, PassesCase{"BelowTheLoopValue", kLoop - 1, 1},
                                         PassesCase{"AboveTheLoopValue", kLoop + 1, kLoop + 1},
                                         PassesCase{"TheLoopValue", kLoop, 9}, PassesCase{"None", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TestCommandLoop, AnUnknownCommandClearsTheResultsAndRunsNothing) {
  FakeDsp dsp;
  dsp.memory[kErrors] = 5;
  dsp.Command(8, 1);
  bool started = false;
  sim::RunTestCommands(dsp, kBlock, {}, [&](sim::ProgramContext&, uint32_t) {
    started = true;
    return std::unique_ptr<sim::TestRun>();
  });
  EXPECT_FALSE(started);
  EXPECT_EQ(dsp.memory[kErrors], 0u);
}

TEST(TestCommandLoop, RecordsEntriesWhileThereIsRoomAndCountsEveryFailure) {
  FakeDsp dsp;
  for (uint32_t i = 0; i < 3; ++i) sim::RecordFailure(dsp, kBlock, {i, 10 + i, 20 + i, 30 + i});
  EXPECT_EQ(dsp.memory[kErrors], 3u);
  ASSERT_EQ(dsp.memory[kEntryCount], 2u);
  EXPECT_EQ(dsp.memory[kEntries + 16 + 12], 31u);
  EXPECT_EQ(dsp.memory.count(kEntries + 32), 0u) << "the third entry had no room";
}

// Each program has its own loop value: the memory page loops the SDRAM test
// with 0xFFFF, the synchronous page the DDC test with 0xFFFFFFFF; the other
// value is an ordinary count for either.
TEST(TestCommandLoop, EachProgramLoopsOnItsOwnValue) {
  EXPECT_EQ(sim::SdramTestProgram::kLoopPasses, 0xFFFFu);
  EXPECT_EQ(sim::DdcFifoTestProgram::kLoopPasses, 0xFFFFFFFFu);
}

}  // namespace
