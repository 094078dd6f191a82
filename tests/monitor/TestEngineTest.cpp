// The test engine on boards of the model: the bus tests' worker with its
// progress, stop and fail list; the internal memory worker; the SDRAM program
// driven through its block; each against the fault it must catch.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "common/BoardMap.h"
#include "monitor/diagnostics/AsyncBusTests.h"
#include "monitor/diagnostics/HostTestWorker.h"
#include "monitor/diagnostics/InternalMemoryWorker.h"
#include "mezzlib/vornex.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/TestRun.h"
#include "tests/monitor/MonitorRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

struct Message {
  uintptr_t w;
  intptr_t l;
};

// Keeps what a worker posts, in order.
class RecordingSink : public TestProgressSink {
 public:
  void Post(uintptr_t w, intptr_t l) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({w, l});
  }
  std::vector<Message> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

class TestEngineTest : public MonitorTest {
 protected:
  CBoardDevice& Start(sim::BoardConfig board) { return StartBoard(board); }
  // A single or loop run of an asynchronous bus test, to its end.
  void RunBus(CBoardDevice& device, uint32_t mode) {
    context_.Clear();
    context_.device = &device;
    context_.mode = mode;
    context_.wordCount = kTestWords;
    auto test = MakeAsyncBusTest(device, mode);
    ASSERT_NE(test, nullptr);
    RunHostTest(context_, *test, sink_, pending_);
  }

  TestContext context_;
  RecordingSink sink_;
  PendingCounter pending_{0};
};

// The words of a pass whose value differs from what a line stuck at level
// leaves of it.
std::vector<uint32_t> WordsFailingOnStuckLine(unsigned bit, bool level) {
  std::vector<uint32_t> words;
  for (uint32_t j = 0; j < kTestWords; ++j)
    if (((j >> bit) & 1) != static_cast<uint32_t>(level)) words.push_back(j);
  return words;
}

// The words the pages receive, field by field: a helper that swapped two
// fields would still agree with itself, never with these.
TEST(ProgressWordsTest, EachFieldSitsAtItsBits) {
  EXPECT_EQ(layout_a::Pack(37, false, 11), 0x000B0025);
  EXPECT_EQ(layout_a::Pack(100, true, 2), 0x00028064);
  EXPECT_EQ(layout_a::Progress(0x000B0025), 37u);
  EXPECT_TRUE(layout_a::Final(0x00028064));
  EXPECT_FALSE(layout_a::Final(0x000B0025));
  EXPECT_EQ(layout_a::Mode(0x000B0025), 11u);
  EXPECT_EQ(layout_b::PackW(0x8001, true), 0x80008001u);
  EXPECT_EQ(layout_b::PackW(2, false), 0x00000002u);
  EXPECT_EQ(layout_b::PackL(3, 45), 0x0003002D);
  EXPECT_EQ(layout_b::Mode(0x80008001), 0x8001u);
  EXPECT_TRUE(layout_b::Final(0x80008001));
  EXPECT_EQ(layout_b::Pass(0x0003002D), 3u);
  EXPECT_EQ(layout_b::Percent(0x0003002D), 45u);
  EXPECT_EQ(run_progress::Pack(7, 272), 0x00070110u);
  EXPECT_EQ(run_progress::Step(0x00070110), 7u);
  EXPECT_EQ(run_progress::Progress(0x00070110), 272u);
}

TEST_F(TestEngineTest, SoundBoardPassesEveryBusTest) {
  CBoardDevice& device = Start(Board());
  // The final pair's lParam words: 100 %, final, the test's mode; then mode 0.
  const std::pair<uint32_t, intptr_t> finals[] = {{1, 0x00018064}, {3, 0x00038064}, {5, 0x00058064},
                                                  {7, 0x00078064}, {9, 0x00098064}, {11, 0x000B8064}};
  for (const auto& [mode, final] : finals) {
    SCOPED_TRACE(mode);
    RunBus(device, mode);
    EXPECT_EQ(context_.errorCount, 0u);
    EXPECT_EQ(context_.failListCount, 0u);
    EXPECT_EQ(context_.readBack[12345], 12345u);
    const auto messages = sink_.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].l, final);
    EXPECT_EQ(messages.back().l, 0x8064);
    EXPECT_EQ(device.m_windowBase, CBoardDevice::kNoMapping);
  }
}

struct StuckCase {
  const char* name;
  uint32_t mode;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class StuckLineTest : public TestEngineTest, public testing::WithParamInterface<StuckCase> {};

TEST_P(StuckLineTest, FailsExactlyTheWordsThatDifferInTheStuckBit) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{5, false};
  CBoardDevice& device = Start(board);
  RunBus(device, GetParam().mode);
  const auto expected = WordsFailingOnStuckLine(5, false);
  EXPECT_EQ(context_.errorCount, expected.size());
  ASSERT_EQ(context_.failListCount, kFailListSize);
  for (uint32_t i = 0; i < kFailListSize; ++i) EXPECT_EQ(context_.failList[i], expected[i]) << i;
  for (uint32_t j : {0x00u, 0x1Fu, 0x20u, 0xFFFFu}) EXPECT_EQ(context_.readBack[j], j & ~0x20u) << j;
}

INSTANTIATE_TEST_SUITE_P(Rows, StuckLineTest,
                         testing::Values(StuckCase{"Fpga1", 1}, StuckCase{"Fpga2", 3}, StuckCase{"Isl5216_1", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chip's register address travels on the same data lines: a line that
// turns address 0x0001 into another register sends every word where it is
// not kept, and the ISL5216 row fails all words but one; other lines fail
// the words that differ in their bit, as on the FPGA rows.
struct ChipStuckCase {
  const char* name;
  uint32_t line;
  bool high;
  uint64_t errors;
};

void PrintTo(const ChipStuckCase& c, std::ostream* os) { *os << c.name; }

class ChipStuckLineTest : public TestEngineTest, public testing::WithParamInterface<ChipStuckCase> {};

TEST_P(ChipStuckLineTest, FailsTheWordsItsAddressOrItsBitSpoils) {
  sim::BoardConfig board = Board();
  board.faults.emifbStuckLine = sim::StuckLine{GetParam().line, GetParam().high};
  CBoardDevice& device = Start(board);
  RunBus(device, 5);
  EXPECT_EQ(context_.errorCount, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Lines, ChipStuckLineTest,
                         testing::Values(ChipStuckCase{"Line1Low", 1, false, 65535},
                                         ChipStuckCase{"Line5High", 5, true, 65535},
                                         ChipStuckCase{"Line15High", 15, true, 65535},
                                         ChipStuckCase{"Line4High", 4, true, 32768},
                                         ChipStuckCase{"Line5Low", 5, false, 32768}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestEngineTest, DroppedChipBitFailsOnlyThatChip) {
  sim::BoardConfig board = Board();
  board.faults.chipDroppedBits.push_back(sim::DroppedBit{2, 0x0001, 3});
  CBoardDevice& device = Start(board);
  for (uint32_t mode : {1u, 3u, 5u, 7u, 9u, 11u}) {
    RunBus(device, mode);
    EXPECT_EQ(context_.errorCount, mode == 9 ? kTestWords / 2 : 0u) << mode;
  }
}

TEST_F(TestEngineTest, ChipTestGivesTheStoredConfigurationBack) {
  CBoardDevice& device = Start(Board());
  device.MapWindow(boardmap::kEmifbCe0Base);
  ASSERT_EQ(device.DeviceWrite(0, 0xF801, 0x1234), 0);
  auto config = std::make_unique<ModuleConfig>();
  config->size = VORNEX_MODULE_CONFIG_SIZE;
  ASSERT_EQ(device.ConfigSave(config.get()), 0);
  device.UnmapWindow();
  RunBus(device, 5);
  EXPECT_EQ(Inspect().ChipRegister(0, 0x0001), config->chips[0].channels[0].control[1]);
  EXPECT_EQ(Inspect().ChipRegister(0, 0xF801), config->chips[0].globals[1]);
}

// Stops the run from inside the access, as the page would from its thread.
class StoppingTest final : public BusWordTest {
 public:
  StoppingTest(std::unique_ptr<BusWordTest> inner, TestContext& c, uint32_t stopAt)
      : inner_(std::move(inner)), c_(c), stopAt_(stopAt) {}
  uint32_t WindowBase() const override { return inner_->WindowBase(); }
  uint32_t Access(uint32_t j) override {
    ++accesses;
    if (j == stopAt_) c_.mode = 0;
    return inner_->Access(j);
  }
  uint32_t accesses = 0;

 private:
  std::unique_ptr<BusWordTest> inner_;
  TestContext& c_;
  uint32_t stopAt_;
};

TEST_F(TestEngineTest, StopMidPassEndsWithin4096Words) {
  CBoardDevice& device = Start(Board());
  for (uint32_t mode : {1u, 2u}) {
    context_.Clear();
    context_.device = &device;
    context_.mode = mode;
    context_.wordCount = kTestWords;
    StoppingTest test(MakeAsyncBusTest(device, mode), context_, 10000);
    RunHostTest(context_, test, sink_, pending_);
    EXPECT_EQ(test.accesses, 12288u) << mode;  // to the end of the 4096-word block
    EXPECT_EQ(sink_.Messages().back().l & 0xFFFF8000, 0x8000);  // final, mode 0
  }
}

TEST_F(TestEngineTest, UnmappableWindowTouchesNothingAndDoesNotPass) {
  CBoardDevice& device = Start(Board());
  context_.Clear();
  context_.device = &device;
  context_.mode = 1;
  context_.wordCount = kTestWords;
  // A window base no DSP address can have.
  struct Unmappable final : BusWordTest {
    uint32_t WindowBase() const override { return 0xFFFFFFFF; }
    uint32_t Access(uint32_t) override {
      ADD_FAILURE() << "touched a window that did not map";
      return 0;
    }
  } unmappable;
  RunHostTest(context_, unmappable, sink_, pending_);
  EXPECT_EQ(context_.waitStatus, 2u);
  EXPECT_EQ(sink_.Messages().back().l, 0x8064);  // 100 %, final, mode 0
}

TEST_F(TestEngineTest, LoopRunCyclesUntilStopped) {
  CBoardDevice& device = Start(Board());
  context_.Clear();
  context_.device = &device;
  context_.mode = 2;
  context_.wordCount = kTestWords;
  // Three passes, then the stop.
  StoppingTest test(MakeAsyncBusTest(device, 2), context_, kTestWords);
  struct Counting final : BusWordTest {
    Counting(BusWordTest& inner, TestContext& c) : inner_(inner), c_(c) {}
    uint32_t WindowBase() const override { return inner_.WindowBase(); }
    uint32_t Access(uint32_t j) override {
      if (j == kTestWords - 1 && ++passes == 3) c_.mode = 0;
      return inner_.Access(j);
    }
    BusWordTest& inner_;
    TestContext& c_;
    int passes = 0;
  } counting(test, context_);
  RunHostTest(context_, counting, sink_, pending_);
  EXPECT_EQ(counting.passes, 3);
  const auto messages = sink_.Messages();
  EXPECT_EQ(messages[messages.size() - 2].l >> 16, 2);  // the mode field
  for (const Message& m : messages) EXPECT_LE(m.l & 0x7FFF, 100);  // the progress field
}

// The internal memory worker, run to its end.
class InternalMemoryTest : public TestEngineTest {
 protected:
  void Run(CBoardDevice& device, uint32_t mode) {
    mem_.Clear();
    mem_.stopEvent = false;
    mem_.device = &device;
    mem_.mode = mode;
    RunInternalMemoryTest(mem_, sink_);
  }
  MemTestContext mem_;
};

TEST_F(InternalMemoryTest, SoundMemoryQuickAndFull) {
  CBoardDevice& device = Start(Board());
  // The final message's wParam: the mode with bit 31.
  const std::pair<uint32_t, uintptr_t> finals[] = {{1, 0x80000001}, {2, 0x80000002}};
  for (const auto& [mode, final] : finals) {
    Run(device, mode);
    EXPECT_EQ(mem_.errorCount.load(), 0) << mode;
    EXPECT_EQ(mem_.wordsTested.load(), static_cast<int64_t>(kInternalMemoryWords)) << mode;
    const auto messages = sink_.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].w, final);
    EXPECT_EQ(messages.back().l & 0xFFFF, 100);  // the percent field
    EXPECT_EQ(messages.back().w, 0u);
  }
}

TEST_F(InternalMemoryTest, BadWordRecordedOnceWithTheFirstFailingPattern) {
  sim::BoardConfig board = Board();
  board.faults.internalBadWords.push_back(sim::BadWord{0x2000, 0x00000100});
  CBoardDevice& device = Start(board);
  Run(device, 1);
  ASSERT_EQ(mem_.errorCount.load(), 1);
  ASSERT_EQ(mem_.entryCount, 1u);
  EXPECT_EQ(mem_.entries[0].address, 0x2000u);
  EXPECT_EQ(mem_.entries[0].expected, 0x55000800u);
  EXPECT_EQ(mem_.entries[0].read, 0x55000900u);
}

TEST_F(InternalMemoryTest, FullRunCountsABadWordOnce) {
  sim::BoardConfig board = Board();
  board.faults.internalBadWords.push_back(sim::BadWord{0x4000, 0x00000001});
  CBoardDevice& device = Start(board);
  Run(device, 2);
  ASSERT_EQ(mem_.errorCount.load(), 1);
  ASSERT_EQ(mem_.entryCount, 1u);
  EXPECT_EQ(mem_.entries[0].address, 0x4000u);
  EXPECT_EQ(mem_.entries[0].expected, 0x55001000u);
  EXPECT_EQ(mem_.entries[0].read, 0x55001001u);
}

TEST_F(InternalMemoryTest, HoldsARunningProgramInResetFirst) {
  CBoardDevice& device = Start(Board());
  // A looping SDRAM test writes its progress into internal memory as long
  // as it runs.
  SdramTest sdram(device);
  ASSERT_TRUE(sdram.Start(kSdramQuick, true));
  Run(device, 1);
  EXPECT_EQ(mem_.errorCount.load(), 0);
}

TEST_F(InternalMemoryTest, StopEventEndsTheLoop) {
  CBoardDevice& device = Start(Board());
  mem_.Clear();
  mem_.device = &device;
  mem_.mode = 0x8001;
  mem_.stopEvent = false;
  std::thread worker([&] { RunInternalMemoryTest(mem_, sink_); });
  while (mem_.wordsTested.load() < static_cast<int64_t>(2 * kInternalMemoryWords)) std::this_thread::yield();
  mem_.stopEvent = true;
  worker.join();
  EXPECT_EQ(sink_.Messages().back().w, 0u);
  EXPECT_EQ(mem_.errorCount.load(), 0);
}

class SdramProgramTest : public TestEngineTest {
 protected:
  // Starts a run and polls it as the page's timer would, to its end.
  SdramPoll RunToEnd(SdramTest& test, uint32_t command) {
    EXPECT_TRUE(test.Start(command, false));
    SdramPoll poll;
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(kDspPollMs));
      poll = test.Poll();
    } while (poll.percent < 100 && !poll.stalled);
    return poll;
  }
};

TEST_F(SdramProgramTest, QuickRunFindsTheBadWordAndNothingElse) {
  sim::BoardConfig board = Board();
  board.faults.sdramBadWords.push_back(sim::BadWord{0x80123450, 0x00010000});
  CBoardDevice& device = Start(board);
  SdramTest test(device);
  const SdramPoll poll = RunToEnd(test, kSdramQuick);
  EXPECT_FALSE(poll.stalled);
  EXPECT_EQ(poll.errors, 1u);
  DspResult result(kSdramResultArea);
  ASSERT_TRUE(test.End(&result));
  ASSERT_EQ(result.EntryCount(), 1u);
  const DspErrorEntry& e = result.Entries()[0];
  EXPECT_EQ(e.address, 0x80123450u);
  EXPECT_EQ(e.read, e.expected ^ 0x00010000u);
  EXPECT_EQ(result.WordsTested(), int64_t{kSdramRangeEnd / 4});
}

TEST_F(SdramProgramTest, AProgramThatStopsCountingIsSeenToHang) {
  CBoardDevice& device = Start(Board());
  SdramTest test(device);
  ASSERT_TRUE(test.Start(kSdramQuick, true));
  while (!test.Poll().advanced) std::this_thread::yield();
  // The core halted under the test: the block stands still from now on.
  device.HoldDsp();
  SdramPoll poll;
  for (uint32_t i = 0; i <= kTestPageStall.stillPolls && !poll.stalled; ++i) poll = test.Poll();
  EXPECT_TRUE(poll.stalled);
  test.End(nullptr);
  EXPECT_EQ(device.m_windowBase, CBoardDevice::kNoMapping);
}

TEST(SdramResultTest, ACompletePassIsCountedOnce) {
  struct Case {
    uint32_t passes, progress, tested;
  };
  const Case cases[] = {
      {0, 0, 0},                                 // nothing done
      {0, 4096, 4096},                           // mid first pass
      {0, kSdramRangeEnd / 4, kSdramRangeEnd / 4},  // complete, not yet counted
      {1, kSdramRangeEnd / 4, kSdramRangeEnd / 4},  // complete and counted
      {2, 512, 2 * (kSdramRangeEnd / 4) + 512},  // third pass of a loop
  };
  for (const Case& c : cases) {
    DspResult result(kSdramResultArea);
    result.Words()[sdram_block::kEnd / 4] = kSdramRangeEnd;
    result.Words()[sdram_block::kPassesDone / 4] = c.passes;
    result.Words()[sdram_block::kProgress / 4] = c.progress;
    EXPECT_EQ(result.WordsTested(), int64_t{c.tested}) << c.passes << " " << c.progress;
  }
}

}  // namespace
}  // namespace monitor_test
