#include "sim/BiasedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Takes the lock n times from the calling thread.
void TakeRepeatedly(sim::BiasedLock& lock, unsigned n) {
  for (unsigned i = 0; i < n; ++i) std::lock_guard guard(lock);
}

TEST(BiasedLock, TheBiasMovesToTheThreadThatKeepsTakingIt) {
  sim::BiasedLock lock;
  TakeRepeatedly(lock, sim::BiasedLock::kRebiasAfter - 1);
  EXPECT_FALSE(lock.BiasedToCaller()) << "not before kRebiasAfter entries in a row";
  TakeRepeatedly(lock, 1);
  if (!lock.BiasedToCaller()) GTEST_SKIP() << "this kernel has no expedited membarrier: a plain spin lock";

  bool otherBiased = false;
  std::thread other([&] {
    TakeRepeatedly(lock, sim::BiasedLock::kRebiasAfter);
    otherBiased = lock.BiasedToCaller();
  });
  other.join();
  EXPECT_TRUE(otherBiased) << "revoked from the first owner, then granted to the second";
  EXPECT_FALSE(lock.BiasedToCaller());
  TakeRepeatedly(lock, sim::BiasedLock::kRebiasAfter);
  EXPECT_TRUE(lock.BiasedToCaller()) << "and back, reusing the first owner's record";
}

// Threads alternate between long runs (which win them the bias) and short
// ones (which revoke it from whoever holds it), so entries through the bias
// and through the spin lock overlap in every combination. Nobody is ever
// inside together with another, and no increment of the plain counter is lost.
TEST(BiasedLock, ExcludesAcrossBiasedAndContendedEntries) {
  constexpr unsigned kThreads = 4, kRounds = 200, kLongRun = 2 * sim::BiasedLock::kRebiasAfter, kShortRun = 7;
  sim::BiasedLock lock;
  uint64_t counter = 0;  // plain: only the lock protects it
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (unsigned round = 0; round < kRounds; ++round) {
        const unsigned run = (round + t) % 2 ? kLongRun : kShortRun;
        for (unsigned i = 0; i < run; ++i) {
          std::lock_guard guard(lock);
          if (inside.fetch_add(1) != 0) overlapped = true;
          // A read-modify-write stretched out, so an intruder would catch it halfway.
          const uint64_t before = counter;
          volatile unsigned stretch = 0;
          while (stretch < 64) stretch = stretch + 1;
          counter = before + 1;
          inside.fetch_sub(1);
        }
        std::this_thread::yield();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(counter, uint64_t{kThreads} * (kRounds / 2) * (kLongRun + kShortRun));
}

// What the owner wrote inside is seen by the thread that revokes its bias.
TEST(BiasedLock, TheRevokerSeesTheOwnersWrites) {
  sim::BiasedLock lock;
  std::vector<unsigned> written;  // guarded by lock
  TakeRepeatedly(lock, sim::BiasedLock::kRebiasAfter);
  for (unsigned i = 0; i < 1000; ++i) {
    std::lock_guard guard(lock);
    written.push_back(i);
  }
  size_t seen = 0;
  unsigned last = 0;
  std::thread revoker([&] {
    std::lock_guard guard(lock);
    seen = written.size();
    last = written.back();
  });
  revoker.join();
  EXPECT_EQ(seen, 1000u);
  EXPECT_EQ(last, 999u);
}

}  // namespace
