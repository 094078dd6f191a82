// DSP-to-host interrupts reaching the program's handler on the board's
// interrupt thread, handler installation, and teardown of the thread.
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <future>
#include <thread>

#include "common/Status.h"
#include "platform/kernel/Interrupt.h"
#include "tests/boardlib/BoardRig.h"
#include "tests/support/ThreadState.h"

namespace boardlib_test {
namespace {

// Handlers are plain functions; they report through these.
std::atomic<int> gCalls{0};
std::atomic<int> gOtherCalls{0};
std::atomic<bool> gInside{false};
std::atomic<bool> gRelease{false};

int32_t Refusing(int32_t, int32_t) {
  ++gCalls;
  return -1;
}
int32_t Counting(int32_t a, int32_t b) {
  if (a == 0 && b == 0) ++gOtherCalls;
  return 0;
}
int32_t Throwing(int32_t, int32_t) {
  ++gCalls;
  throw std::runtime_error("handler failed");
}
int32_t Blocking(int32_t, int32_t) {
  ++gCalls;
  gInside = true;
  while (!gRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  gInside = false;
  return 0;
}

class InterruptTest : public BoardTest {
 protected:
  void SetUp() override {
    gCalls = 0;
    gOtherCalls = 0;
    gInside = false;
    gRelease = false;
  }
  void RaiseDspInterrupt() { Board().GetHostPort().RaiseHostInterrupt(); }
  // Interrupts until `done`: a pulse that finds the thread busy is lost.
  bool InterruptUntil(const std::function<bool()>& done) {
    return Eventually([&] {
      if (done()) return true;
      RaiseDspInterrupt();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return done();
    });
  }
};

size_t ThreadCount() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

TEST_F(InterruptTest, TheHandlerIsCalledWithZeros) {
  Open();
  ASSERT_EQ(x.InstallInterruptHandler(0, Counting), S_OK);
  EXPECT_TRUE(InterruptUntil([] { return gOtherCalls > 0; }));
}

TEST_F(InterruptTest, AHandlerThatRefusesIsCalledOnceUntilInstalledAgain) {
  Open();
  ASSERT_EQ(x.InstallInterruptHandler(0, Refusing), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gCalls > 0; }));
  // Further interrupts call nothing; a second handler shows they arrive.
  for (int i = 0; i < 20; ++i) {
    RaiseDspInterrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(x.InstallInterruptHandler(0, Counting), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gOtherCalls > 0; }));
  EXPECT_EQ(gCalls, 1);
  ASSERT_EQ(x.InstallInterruptHandler(0, Refusing), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gCalls > 1; }));
  EXPECT_EQ(gCalls, 2);
}

TEST_F(InterruptTest, AHandlerThatThrowsIsRemoved) {
  Open();
  ASSERT_EQ(x.InstallInterruptHandler(0, Throwing), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gCalls > 0; }));
  // Further interrupts call nothing; a second handler shows they arrive, so
  // the thread outlived the throw and the thrower was not called again.
  for (int i = 0; i < 20; ++i) {
    RaiseDspInterrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(x.InstallInterruptHandler(0, Counting), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gOtherCalls > 0; }));
  EXPECT_EQ(gCalls, 1);
}

TEST_F(InterruptTest, InstallingWaitsForARunningHandler) {
  Open();
  ASSERT_EQ(x.InstallInterruptHandler(0, Blocking), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gInside.load(); }));
  std::atomic<bool> installed{false};
  std::atomic<pid_t> installerThread{0};
  std::thread installer([&] {
    installerThread = testing_support::CurrentThreadId();
    EXPECT_EQ(x.InstallInterruptHandler(0, nullptr), S_OK);
    installed = true;
  });
  // The installer comes to rest waiting for the handler.
  ASSERT_TRUE(Eventually([&] { return installerThread != 0 && testing_support::Blocked(installerThread); }));
  EXPECT_FALSE(installed) << "returned while the handler ran";
  gRelease = true;
  installer.join();
  EXPECT_TRUE(installed);
  EXPECT_FALSE(gInside);
  EXPECT_EQ(gCalls, 1);
}

TEST_F(InterruptTest, DoneEndsTheThread) {
  Boot({sim::BoardConfig{}});
  const size_t before = ThreadCount();
  ASSERT_EQ(x.Init(0), S_OK);
  ASSERT_TRUE(Eventually([&] { return ThreadCount() == before + 1; }));
  ASSERT_EQ(x.InstallInterruptHandler(0, Counting), S_OK);
  // The same set-up calls the handler while the board is open (the first
  // interrupt may start threads of the platform's own, so count again).
  ASSERT_TRUE(InterruptUntil([] { return gOtherCalls > 0; }));
  const size_t open = ThreadCount();
  ASSERT_EQ(x.Done(0), S_OK);
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == open - 1; }));
  gOtherCalls = 0;
  RaiseDspInterrupt();
  // The driver has taken the interrupt (the line drops) and run its
  // deferred call, the one that would wake a listening thread.
  ASSERT_TRUE(Eventually([&] { return !Board().GetHostPort().LineAsserted(); }));
  kernel::FlushQueuedDpcs();
  EXPECT_EQ(gOtherCalls, 0);
}

TEST_F(InterruptTest, AFailedOpenHasNoThread) {
  BootEmptyBus();
  const size_t before = ThreadCount();
  ASSERT_EQ(x.Init(0), E_FAIL);
  EXPECT_EQ(x.InstallInterruptHandler(0, Counting), S_OK);
  EXPECT_EQ(ThreadCount(), before);
}

// A handler still running when teardown stops waiting keeps its board: the
// board goes when the handler has returned and the thread has left it.
TEST_F(InterruptTest, TeardownOutlastedByAHandlerLeavesTheBoardToTheThread) {
  Open();
  ASSERT_EQ(x.InstallInterruptHandler(0, Blocking), S_OK);
  ASSERT_TRUE(InterruptUntil([] { return gInside.load(); }));
  testing::internal::CaptureStdout();
  EXPECT_EQ(x.Done(0), S_OK);
  EXPECT_EQ(x.IsPresent(0), E_FAIL);
  EXPECT_TRUE(gInside) << "the handler is still running";
  const size_t during = ThreadCount();
  gRelease = true;
  const bool left = Eventually([&] { return ThreadCount() == during - 1; });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the register view was unmapped without a failure";
  EXPECT_TRUE(left) << "the interrupt thread ended";
  EXPECT_EQ(gCalls, 1);
  // The board number is free for a new open.
  ASSERT_EQ(x.Init(0), S_OK);
  ASSERT_EQ(x.InstallInterruptHandler(0, Counting), S_OK);
  EXPECT_TRUE(InterruptUntil([] { return gOtherCalls > 0; }));
}

}  // namespace
}  // namespace boardlib_test
