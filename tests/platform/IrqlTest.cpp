/*
 * Checks the kernel layer's level rules. A spin lock guard raises the current level to Dispatch
 * and puts back the earlier level when it ends, while a passive lock leaves the level at Passive.
 * A service that requires Passive, called at a higher level, reports a violation to the installed
 * handler. With no handler installed, the process stops with a message that names the service and
 * the level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Locks.h"
#include "platform/kernel/Memory.h"
#include "platform/kernel/Pnp.h"

namespace {

// Collects level violations instead of aborting.
class Violations : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each message is kept so a test can count them and look for a service's name. TearDown
    // removes the handler, since the lambda captures this fixture.
    kernel::SetIrqlViolationHandler([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override { kernel::SetIrqlViolationHandler(nullptr); }
  std::vector<std::string> messages;
};

TEST_F(Violations, PassiveOnlyServiceUnderASpinLockIsCaught) {
  kernel::SpinLock lock;
  kernel::Handle section = 0;
  {
    kernel::SpinLockGuard guard(lock);
    EXPECT_EQ(kernel::CurrentIrql(), kernel::Irql::Dispatch);
    // OpenSection requires Passive, so calling it here at Dispatch is reported once; only that
    // report is checked, not the call's result.
    kernel::OpenSection(kernel::kPhysicalMemorySectionName, true, &section);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("OpenSection"), std::string::npos) << messages[0];
  EXPECT_EQ(kernel::CurrentIrql(), kernel::Irql::Passive) << "the guard restores the level";
}

TEST_F(Violations, PassiveLockKeepsTheLevelSoViewsMayBeMadeUnderIt) {
  kernel::PassiveLock lock;
  kernel::PassiveLockGuard guard(lock);
  kernel::Handle section = 0;
  EXPECT_EQ(kernel::OpenSection(kernel::kPhysicalMemorySectionName, true, &section), kernel::kStatusSuccess);
  EXPECT_TRUE(messages.empty());
}

TEST_F(Violations, TakingThePassiveLockAtDispatchLevelIsCaught) {
  kernel::SpinLock spin;
  kernel::PassiveLock passive;
  kernel::SpinLockGuard guard(spin);
  // Taking the passive lock while the spin guard holds Dispatch is reported, and the Release adds
  // no second message.
  passive.Acquire();
  passive.Release();
  ASSERT_EQ(messages.size(), 1u);
}

TEST_F(Violations, NestedSpinLocksRestoreLevelsInOrder) {
  kernel::SpinLock a, b;
  // Acquire returns the level in force before it, Passive for a and Dispatch for b, and each
  // Release puts back the level it is given, so releasing in reverse order goes Dispatch, then
  // Passive.
  const kernel::Irql outer = a.Acquire();
  const kernel::Irql inner = b.Acquire();
  EXPECT_EQ(inner, kernel::Irql::Dispatch);
  b.Release(inner);
  EXPECT_EQ(kernel::CurrentIrql(), kernel::Irql::Dispatch);
  a.Release(outer);
  EXPECT_EQ(kernel::CurrentIrql(), kernel::Irql::Passive);
  EXPECT_TRUE(messages.empty());
}

TEST(Irql, ViolationWithoutAHandlerStopsTheProcess) {
  // The threadsafe style runs the death statement in a freshly started copy of the test binary, so
  // the child does not carry threads started by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        kernel::ScopedIrql level(kernel::Irql::Dispatch);
        kernel::RequirePassive("MapViewOfSection");
      },
      "MapViewOfSection called at level 2");
}

}  // namespace
