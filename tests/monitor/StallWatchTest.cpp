// The engine's rules for a DSP-resident run: when a polled value that stands
// still means the program hangs, and when a run ends and has not passed.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/diagnostics/DdcTest.h"
#include "monitor/diagnostics/SdramTest.h"
#include "monitor/diagnostics/StallWatch.h"

using namespace monitor;

namespace monitor_test {
namespace {

// The poll (1-based) at which the rule first calls the run stalled, or 0.
uint32_t StalledAt(const StallRule& rule, const std::vector<uint64_t>& seen) {
  StallWatch watch(rule);
  watch.Restart();
  for (size_t i = 0; i < seen.size(); ++i)
    if (watch.Stalled(seen[i])) return static_cast<uint32_t>(i + 1);
  return 0;
}

std::vector<uint64_t> Still(uint64_t value, size_t polls) { return std::vector<uint64_t>(polls, value); }

std::vector<uint64_t> Then(std::vector<uint64_t> first, const std::vector<uint64_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(StallWatchTest, EachRuleCallsAStallAtItsOwnPoll) {
  struct Case {
    const char* what;
    const StallRule* rule;
    std::vector<uint64_t> seen;
    uint32_t stalledAt;
  };
  const Case cases[] = {
      // Pages and console: 100 polls in a row without a change, 10 s at 100 ms.
      {"page: never started", &kTestPageStall, Still(0, 100), 100},
      {"page: 99 still polls pass", &kTestPageStall, Then({7}, Still(7, 99)), 0},
      {"page: the 100th still poll", &kTestPageStall, Then({7}, Still(7, 100)), 101},
      {"page: a move starts again", &kTestPageStall, Then(Then({7}, Still(7, 99)), Then({8}, Still(8, 99))), 0},
      // Full run, SDRAM: one poll without progress.
      {"run SDRAM: nothing done at the first poll", &kRunSdramStall, {0}, 1},
      {"run SDRAM: moving", &kRunSdramStall, {512, 1024, 1536}, 0},
      {"run SDRAM: one still poll", &kRunSdramStall, {512, 1024, 1024}, 3},
      // Full run, DDC: more than five still polls in the repetition, moves or not.
      {"run DDC: five still polls pass", &kRunDdcStall, {1, 1, 1, 1, 1, 1}, 0},
      {"run DDC: the sixth", &kRunDdcStall, {1, 1, 1, 1, 1, 1, 1}, 7},
      {"run DDC: moves do not forgive", &kRunDdcStall, {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(StalledAt(*c.rule, c.seen), c.stalledAt) << c.what;
}

TEST(StallWatchTest, ThePacesAreThoseOfTheirPolls) {
  EXPECT_EQ(kTestPageStall.pollMs, uint32_t{kDspPollMs});
  EXPECT_EQ(kRunSdramStall.pollMs, 100u);
  EXPECT_EQ(kRunDdcStall.pollMs, 10u);
}

TEST(StallWatchTest, RestartForgetsTheLastRun) {
  StallWatch watch(kRunSdramStall);
  EXPECT_FALSE(watch.Stalled(5));
  watch.Restart();
  EXPECT_FALSE(watch.Stalled(5));  // compared with 0, not with the last run's 5
}

// The DDC runs end and fail by the same rules as the SDRAM runs, less the
// SDRAM's "never got going" (program 200's bar starts at 0 either way).
TEST(DspRunRulesTest, EndAndWaitedInVain) {
  struct Case {
    uint32_t percent;
    bool stalled, single, copied, ends, inVain;
  };
  const Case cases[] = {
      {50, false, true, true, false, false},  {100, false, true, true, true, false},
      {100, false, false, true, false, false}, {30, true, false, true, true, true},
      {30, true, true, true, true, true},      {100, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    const DdcPoll ddc{0, 0, c.percent, c.stalled};
    EXPECT_EQ(DdcRunEnds(ddc, c.single), c.ends) << c.percent << c.stalled << c.single;
    EXPECT_EQ(DdcWaitedInVain(c.copied, ddc), c.inVain) << c.percent << c.stalled << c.copied;
    const SdramPoll sdram{c.percent, 0, true, c.stalled};
    EXPECT_EQ(SdramRunEnds(sdram, c.single), c.ends);
    EXPECT_EQ(SdramWaitedInVain(c.copied, sdram), c.inVain);
  }
  EXPECT_TRUE(SdramWaitedInVain(true, SdramPoll{100, 0, false, false}));
}

}  // namespace
}  // namespace monitor_test
