// The synchronous interface tests and the full test run, windowless: the
// counter rule, the ADC FIFO workers and the DDC tests of program 200 on
// boards of the model, each fault caught by its tests and no other, and the
// rules the page "Тестирование" applies to the run's messages.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "boardlib/XKESTREL.h"
#include "monitor/core/StartUp.h"
#include "monitor/diagnostics/AdcFifoAccess.h"
#include "monitor/diagnostics/AdcFifoWorker.h"
#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/FifoCounterRule.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/TestRun.h"
#include "monitor/diagnostics/TestRunSteps.h"
#include "monitor/diagnostics/TestRunState.h"
#include "tests/monitor/MonitorRig.h"
#include "tests/support/Eventually.h"

using namespace monitor;

namespace monitor_test {
namespace {

class RecordingSink final : public TestProgressSink {
 public:
  void Post(uintptr_t w, intptr_t l) override {
    std::lock_guard lock(mutex_);
    messages_.emplace_back(w, l);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }
  std::vector<std::pair<uintptr_t, intptr_t>> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<uintptr_t, intptr_t>> messages_;
};

// A counting block of 2048 words from start, with some words changed.
std::vector<uint32_t> Counter(uint32_t start, std::map<size_t, uint32_t> changed = {}) {
  std::vector<uint32_t> words(kFifoBlockWords);
  for (size_t j = 0; j < words.size(); ++j) words[j] = (start + j) & 0xFFFF;
  for (const auto& [j, v] : changed) words[j] = v;
  return words;
}
// A block with the word at `at` lost (every word after it one further on),
// or repeated (every word after it one back).
std::vector<uint32_t> Shifted(size_t at, int by) {
  std::vector<uint32_t> words = Counter(0);
  for (size_t j = at; j < words.size(); ++j) words[j] = static_cast<uint32_t>(j + by) & 0xFFFF;
  return words;
}

TEST(FifoCounterRule, FailuresFallWhereTheSequenceBreaks) {
  struct Case {
    const char* name;
    std::vector<uint32_t> words;
    uint32_t first;
    std::vector<uint32_t> failures;
  };
  const Case cases[] = {
      {"clean across the wrap", Counter(0xFC00), kFirstCheckedPci, {}},
      {"dropped word: the word after the gap", Shifted(100, 1), kFirstCheckedPci, {100}},
      {"repeated word", Shifted(100, -1), kFirstCheckedPci, {100}},
      {"PCI: bad words 0 and 1 never counted", Counter(7, {{0, 0x1234}, {1, 0x4321}}), kFirstCheckedPci, {}},
      {"PCI: word 3 is checked against word 2", Counter(7, {{2, 0x1234}}), kFirstCheckedPci, {3}},
      {"EDMA: a bad word 0 never counted", Counter(7, {{0, 0x1234}}), kFirstCheckedEdma, {}},
      {"EDMA: a bad word 2 is counted", Counter(7, {{2, 0x1234}}), kFirstCheckedEdma, {2, 3}},
      {"no wrap before 0xFFFF", Counter(0, {{5, 0}}), kFirstCheckedPci, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = std::make_unique<TestContext>();
    EXPECT_EQ(CheckCounterWords(c.words, c.first, context.get()), c.failures.size());
    EXPECT_EQ(std::vector<uint32_t>(context->failList.begin(), context->failList.begin() + context->failListCount),
              c.failures);
    EXPECT_EQ(context->errorCount, c.failures.size());
  }
}

TEST(DdcPoll, BarOfSingleAndLoopRuns) {
  // percent for passes: single of 16, loop one percent per ten passes, again after 1000.
  const std::pair<uint32_t, uint32_t> single[] = {{0, 0}, {8, 50}, {15, 93}, {16, 100}, {40, 100}};
  const std::pair<uint32_t, uint32_t> loop[] = {{9, 0}, {10, 1}, {999, 99}, {1000, 0}, {1010, 1}};
  for (const auto& [passes, percent] : single) EXPECT_EQ(DdcPercent(passes, false), percent) << passes;
  for (const auto& [passes, percent] : loop) EXPECT_EQ(DdcPercent(passes, true), percent) << passes;
}

TEST(TestRunState, SumsGrowOverALoopRunAndTimeOutsShow) {
  TestRunState state;
  // wParam: step in bits 16-31, progress in bits 0-15.
  EXPECT_FALSE(state.Apply(0x00060005, 3).has_value());  // idle: ignored
  state.Start();
  auto row = state.Apply(0x00060005, 3);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text, RunText::Errors);
  row = state.Apply(0x00060064, 0);
  EXPECT_EQ(row->text, RunText::Errors);
  EXPECT_EQ(row->errors, 3);
  // The second iteration adds to the first.
  state.Apply(0x00060000, 0);
  row = state.Apply(0x00060064, 2);
  EXPECT_EQ(row->errors, 5);
  EXPECT_EQ(state.RunningStep(), 6u);
  EXPECT_FALSE(state.RowEnabled(5));
  EXPECT_TRUE(state.RowEnabled(6));
  row = state.Apply(0x00020110, 0);  // 200 + 72: a time-out at 72 %
  EXPECT_EQ(row->text, RunText::WaitError);
  EXPECT_EQ(row->bar, 72u);
  row = state.Apply(0x00010064, 0);
  EXPECT_EQ(row->text, RunText::NoErrors);
  EXPECT_FALSE(state.Apply(0, 0));
  EXPECT_EQ(state.RunningStep(), 0u);
  // A new run starts from zero.
  state.Start();
  EXPECT_EQ(state.Errors(6), 0);
}

class SyncEngineTest : public MonitorTest {
 protected:
  CBoardDevice& Start(sim::BoardConfig board) { return StartBoard(board); }
  TestContext& RunAdc(CBoardDevice& device, uint32_t mode) {
    context_->Clear();
    context_->device = &device;
    context_->mode = mode;
    context_->wordCount = kFifoBlockWords;
    RunAdcFifoTest(*context_, mode, sink_, pending_);
    return *context_;
  }
  // A DDC test run to its end (or 20 s), its result copied.
  DspResult& RunDdc(CBoardDevice& device, const DdcRun& run) {
    DdcTest test(device);
    EXPECT_TRUE(test.Start(run));
    EXPECT_TRUE(testing_support::Eventually([&] { return test.ReadWord(ddc_block::kPassesDone) >= run.passes; }));
    EXPECT_TRUE(test.End(&result_));
    return result_;
  }
  std::vector<uint32_t> Fails() const {
    return {context_->failList.begin(), context_->failList.begin() + context_->failListCount};
  }

  std::unique_ptr<TestContext> context_ = std::make_unique<TestContext>();
  DspResult result_{kDdcResultArea};
  RecordingSink sink_;
  PendingCounter pending_{0};
};

TEST_F(SyncEngineTest, SoundFifoPassesByPciAndByEdma) {
  CBoardDevice& device = Start(Board());
  // The first final word: 100 %, final, the test's mode.
  const std::pair<uint32_t, intptr_t> finals[] = {{kAdcPciMode, 0x00018064}, {kAdcEdmaMode, 0x00038064}};
  for (const auto& [mode, final] : finals) {
    SCOPED_TRACE(mode);
    sink_.Clear();
    const TestContext& c = RunAdc(device, mode);
    EXPECT_EQ(c.waitStatus, 0u);
    EXPECT_EQ(c.wordCount, kFifoBlockWords);
    EXPECT_EQ(c.errorCount, 0u);
    EXPECT_EQ(c.mode.load(), 0u);
    // A single run posts only its final pair.
    const auto messages = sink_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].second, final);
    EXPECT_EQ(messages[1].second, 0x8064);  // then mode 0
    EXPECT_FALSE(device.WindowBaseIs(boardmap::kAdcFifoPort));
  }
}

// What one of the six tests shows: a pass, failures (at these FIFO words,
// or in these DDC channels), or a wait in vain.
struct Outcome {
  enum Kind { Pass, Fail, Wait } kind = Pass;
  std::set<uint32_t> where;
};
const Outcome kPass{};
Outcome FailsAt(std::set<uint32_t> where) { return {Outcome::Fail, std::move(where)}; }
const Outcome kWait{Outcome::Wait, {}};

// One fault against every test of the page: the outcome of each.
struct SyncFault {
  const char* name;
  std::function<void(sim::Faults&)> set;
  std::array<Outcome, 6> outcomes;  // PCI, EDMA, DDC quick, full, skew, DDC skew
};

void PrintTo(const SyncFault& fault, std::ostream* out) { *out << fault.name; }

class SyncFaultTest : public SyncEngineTest, public testing::WithParamInterface<SyncFault> {};

// Caught by its tests, at the right word or channel, and by no other.
TEST_P(SyncFaultTest, FailsItsTestsOnly) {
  const SyncFault& c = GetParam();
  sim::BoardConfig board = Board();
  c.set(board.faults);
  CBoardDevice& device = Start(board);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "PCI" : "EDMA");
    const Outcome& expected = c.outcomes[i];
    const TestContext& r = RunAdc(device, i == 0 ? kAdcPciMode : kAdcEdmaMode);
    EXPECT_EQ(r.waitStatus, expected.kind == Outcome::Wait ? 2u : 0u);
    const auto fails = Fails();
    EXPECT_EQ(std::set<uint32_t>(fails.begin(), fails.end()), expected.where);
    EXPECT_EQ(r.errorCount, expected.where.size());
  }
  for (size_t i = 0; i < kDdcTests.size(); ++i) {
    SCOPED_TRACE(kDdcTests[i].code);
    const Outcome& expected = c.outcomes[2 + i];
    const DspResult& r = RunDdc(device, PageRun(kDdcTests[i], false));
    EXPECT_EQ(r.Word(ddc_block::kPassesDone), kDdcSinglePasses);
    std::set<uint32_t> channels;
    for (const DspErrorEntry& e : r.Entries()) channels.insert(e.channel);
    EXPECT_EQ(channels, expected.where);
    EXPECT_EQ(r.ErrorCount() != 0, expected.kind == Outcome::Fail);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SyncFaultTest,
    testing::Values(
        SyncFault{"fifo_drop", [](sim::Faults& f) { f.fifoDropAfter = 100; },
                  {FailsAt({100}), FailsAt({100}), kPass, kPass, kPass, kPass}},
        SyncFault{"fifo_repeat", [](sim::Faults& f) { f.fifoRepeatAfter = 500; },
                  {FailsAt({500}), FailsAt({500}), kPass, kPass, kPass, kPass}},
        SyncFault{"fifo_never_ready", [](sim::Faults& f) { f.fifoNeverReady = true; },
                  {kWait, kWait, kPass, kPass, kPass, kPass}},
        SyncFault{"edma_never_completes", [](sim::Faults& f) { f.edmaNeverCompletes = 5; },
                  {kPass, kWait, kPass, kPass, kPass, kPass}},
        SyncFault{"ddc_fifo_drop", [](sim::Faults& f) { f.ddcFifoDropAfter = 3000; },
                  {kPass, kPass, FailsAt({3000 % 16}), FailsAt({3000 % 16}), kPass, kPass}},
        // The default signal's words repeat every 10 samples: a late of 3 is
        // out of step with the channel's column all the run.
        SyncFault{"ddc_channel_late", [](sim::Faults& f) { f.ddcChannelLate = sim::LateChannel{6, 3}; },
                  {kPass, kPass, kPass, kPass, kPass, FailsAt({6})}}),
    [](const testing::TestParamInfo<SyncFault>& info) { return std::string(info.param.name); });

// Channel 0's completion bit left set by an earlier transfer must not end the
// wait of a transfer that never completes.
TEST_F(SyncEngineTest, EarlierCompletionBitDoesNotPassForTheTransfer) {
  sim::BoardConfig board = Board();
  board.faults.edmaNeverCompletes = 5;
  CBoardDevice& device = Start(board);
  EdmaChannelConfig copy{};
  // TCINT, TCC 0, 32-bit, both addresses increment, frame-synchronised: one
  // start moves the whole frame and completes the transfer.
  copy.opt = 0x00100000 | (1u << 21) | (1u << 24) | 1u;
  copy.src = 0x00001000;
  copy.dst = 0x00002000;
  copy.elementCount = 4;
  const uint64_t before = Inspect().EdmaTransfersCompleted();
  ASSERT_EQ(device.EdmaSetConfig(0, copy), 0);
  ASSERT_EQ(device.EdmaStart(0, 0), 0);
  // The earlier transfer has completed and left its bit set.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Inspect().EdmaTransfersCompleted() == before && std::chrono::steady_clock::now() < end)
    std::this_thread::yield();
  ASSERT_GT(Inspect().EdmaTransfersCompleted(), before);
  const TestContext& c = RunAdc(device, kAdcEdmaMode);
  EXPECT_EQ(c.waitStatus, 2u);
  EXPECT_EQ(c.errorCount, 0u);
}

TEST_F(SyncEngineTest, SoundModulePassesEveryDdcTest) {
  CBoardDevice& device = Start(Board());
  for (const DdcTestSpec& spec : kDdcTests) {
    SCOPED_TRACE(spec.code);
    const DspResult& r = RunDdc(device, PageRun(spec, false));
    EXPECT_EQ(r.Word(ddc_block::kPassesDone), kDdcSinglePasses);
    EXPECT_EQ(r.ErrorCount(), 0u);
    EXPECT_EQ(r.WordsTested(), int64_t{kDdcSinglePasses} * kDdcPassWords);
  }
}

// A module whose configuration does not load or whose chips do not take the
// strobe: the skew of the chips' data is not run on it, on the page's row
// and in step 8 of the full run, which ends with its set-up failure.
TEST_F(SyncEngineTest, DdcSkewNeverRunsOnAModuleThatWasNotSetUp) {
  Boot({Board()});
  CBoardDevice& device = Open(0, {kFakeVornex});
  InitializeBoard(device);
  Fake(device).configLoadStatus = static_cast<int32_t>(0x80004005);
  const uint64_t starts = Inspect().DspStarts();
  DdcTest test(device);
  EXPECT_FALSE(test.Start(PageRun(*DdcTestOf(32), false)));
  const os::Handle stop = os::CreateEvent(false, false);
  const TestRunParams params{&device, stop, &sink_, 1};
  EXPECT_EQ(kRunStepFunctions[7](RunStep(params)), StepResult::SetUpFailed);
  os::CloseHandle(stop);
  EXPECT_EQ(sink_.Messages().size(), 0u) << "step 8 posts nothing of a test it did not run";
  EXPECT_EQ(Inspect().DspStarts(), starts) << "program 200 never started";
  // The same steps on a module that takes its configuration do run.
  Fake(device).configLoadStatus = 0;
  EXPECT_TRUE(test.Start(PageRun(*DdcTestOf(32), false)));
  EXPECT_EQ(Inspect().DspStarts(), starts + 1);
  test.End(nullptr);
}

// Entries the DSP claims beyond the copied area are never read, whichever
// program's area the copy holds.
TEST(DspResultTest, EntryCountIsClampedToTheArea) {
  struct Case {
    const ResultArea* area;
    uint32_t claimed, entries;
  };
  const Case cases[] = {
      {&kDdcResultArea, 0xFFFFFFFF, 1028}, {&kDdcResultArea, 3, 3},
      {&kSdramResultArea, 0xFFFFFFFF, 1024}, {&kSdramResultArea, 1024, 1024},
  };
  for (const Case& c : cases) {
    DspResult r(*c.area);
    r.Words()[c.area->entryCount / 4] = c.claimed;
    EXPECT_EQ(r.Entries().size(), c.entries) << c.area->bytes << " " << c.claimed;
  }
  EXPECT_EQ(ddc_block::kAreaEntries, 1028u);
}

}  // namespace
}  // namespace monitor_test
