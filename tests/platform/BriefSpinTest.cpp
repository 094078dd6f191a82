// When a thread of the machine looks for work before it sleeps, and when it
// stops looking. A look that spins asks ready() many times; one that is
// skipped asks once.
#include <gtest/gtest.h>

#include "platform/clock/BriefSpin.h"

namespace {

struct Probe {
  bool holds = false;
  int asked = 0;
  bool operator()() {
    ++asked;
    return holds;
  }
};

// Returns how often ready() was asked by one look, and the look's result.
std::pair<int, bool> LookOnce(machine::BriefSpin& spin, bool holds) {
  Probe probe{holds};
  const bool found = spin.Look([&] { return probe(); });
  return {probe.asked, found};
}

TEST(BriefSpin, WorkAlreadyThereEndsTheLookAtOnce) {
  machine::BriefSpin spin;
  EXPECT_EQ(LookOnce(spin, true), std::make_pair(1, true));
}

TEST(BriefSpin, LooksThatFindNothingStopAndComeBackOnProbe) {
  machine::BriefSpin spin;
  for (int i = 0; i < machine::BriefSpin::kMissesToStop; ++i) {
    const auto [asked, found] = LookOnce(spin, false);
    EXPECT_FALSE(found);
    EXPECT_GT(asked, 1) << "look " << i << " spins";
  }
  // Stopped: every look but each kProbeEvery-th asks once and gives up.
  for (unsigned i = 1; i < machine::BriefSpin::kProbeEvery; ++i)
    EXPECT_EQ(LookOnce(spin, false), std::make_pair(1, false)) << "skipped look " << i;
  EXPECT_GT(LookOnce(spin, false).first, 1) << "the probe spins";
  EXPECT_EQ(LookOnce(spin, false).first, 1) << "a probe that misses keeps the looks stopped";
  // Work found by a skipped look is no sign that looking pays; work found by
  // a probe is, and brings the looks back.
  for (unsigned i = 2; i < machine::BriefSpin::kProbeEvery; ++i) EXPECT_EQ(LookOnce(spin, i == 2), std::make_pair(1, i == 2));
  EXPECT_EQ(LookOnce(spin, true), std::make_pair(1, true)) << "the probe finds its work";
  EXPECT_GT(LookOnce(spin, false).first, 1) << "looking again";
}

}  // namespace
