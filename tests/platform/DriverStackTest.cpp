/*
 * Drives the test driver from user mode. Handles opened on its interfaces send control codes, and
 * the kStats reply shows what the driver counted. The tests cover enumeration, buffered and direct
 * data, status-to-error translation, the one-at-a-time request queue and cancellation on close,
 * the merging of interrupts into DPCs, and stop, start and remove of a board. The driver's started
 * list outlives each test, so queue tests measure from a snapshot of it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Faults.h"
#include "platform/kernel/Interrupt.h"
#include "platform/os/Devices.h"
#include "platform/os/Errors.h"
#include "tests/platform/support/TestMachine.h"
#include "tests/support/DeviceClient.h"
#include "tests/support/Eventually.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

std::string InterfacePath(uint32_t n) { return testing_support::InterfacePath(kTestInterface, n); }
os::Handle Open(uint32_t n) { return testing_support::OpenInterface(kTestInterface, n); }

// Sends one 4-byte word as input and sizes an optional output vector at four bytes per element.
// Only success is returned; the returned byte count is dropped.
bool Control(os::Handle h, uint32_t code, uint32_t word, std::vector<uint32_t>* out = nullptr) {
  uint32_t returned = 0;
  return os::DeviceIoControl(h, code, &word, 4, out ? out->data() : nullptr,
                             out ? static_cast<uint32_t>(out->size() * 4) : 0, &returned);
}

// What the test driver counted: interrupts, DPCs, requests waiting in its
// queue, and the tags of the requests its queue has started, in order.
struct Stats {
  uint32_t isr = 0, dpc = 0, waiting = 0;
  std::vector<uint32_t> started;
};

// The reply is a run of words: isr, dpc and waiting, then the started tags. returned counts bytes,
// so a 20-byte reply yields two tags, words 3 and 4. At least 12 bytes means the three counts came
// back.
Stats StatsOf(os::Handle h) {
  std::vector<uint32_t> words(64, 0);
  uint32_t returned = 0;
  uint32_t word = 0;
  EXPECT_TRUE(os::DeviceIoControl(h, kStats, &word, 4, words.data(), 256, &returned));
  EXPECT_GE(returned, 12u);
  return {words[0], words[1], words[2], std::vector<uint32_t>(words.begin() + 3, words.begin() + returned / 4)};
}

class DriverStack : public ::testing::Test {
 protected:
  void SetUp() override { Machine(); }
};

TEST_F(DriverStack, EnumerationFindsEveryStartedBoardInSlotOrder) {
  const std::string first = InterfacePath(0), second = InterfacePath(1);
  EXPECT_NE(first, "");
  EXPECT_NE(second, "");
  EXPECT_NE(first, second);
  EXPECT_EQ(InterfacePath(2), "");
  EXPECT_EQ(first, InterfacePath(0)) << "the order is stable";
}

TEST_F(DriverStack, BufferedAndDirectRequestsCarryTheirData) {
  const os::Handle h = Open(0);
  ASSERT_NE(h, os::kInvalidHandle);
  const char text[] = "buffered echo";
  char reply[32] = {};
  uint32_t returned = 0;
  ASSERT_TRUE(os::DeviceIoControl(h, kEcho, text, sizeof text, reply, sizeof reply, &returned));
  // sizeof text includes the terminating zero, so the echo returns 14 bytes and the reply is a
  // complete C string.
  EXPECT_EQ(returned, sizeof text);
  EXPECT_STREQ(reply, text);
  std::vector<unsigned char> direct(100000, 0);
  const uint32_t fill = 0x5A;
  ASSERT_TRUE(os::DeviceIoControl(h, kFillDirect, &fill, 4, direct.data(), static_cast<uint32_t>(direct.size()), &returned));
  EXPECT_EQ(returned, direct.size());
  EXPECT_EQ(std::count(direct.begin(), direct.end(), 0x5A), 100000);
  EXPECT_TRUE(os::CloseHandle(h));
}

TEST_F(DriverStack, FailedRequestsReportTheTranslatedSystemError) {
  struct Case {
    uint32_t status;
    uint32_t error;
  };
  // Each pair is a status the driver is told to fail with and the error GetLastError must then
  // report.
  const Case cases[] = {
      {0xC0000023, 122}, {0xC0000010, 1}, {0xC000000D, 87}, {0xC0000001, 31},
      {0xC0000008, 6},   {0xC0000120, 995}, {0xC00000BB, 50}, {0xC0001234, 317},
  };
  const os::Handle h = Open(0);
  for (const Case& c : cases) {
    // The error is cleared first, so one left over from an earlier call cannot make the check
    // pass.
    os::SetLastError(0);
    EXPECT_FALSE(Control(h, kFailWith, c.status)) << std::hex << c.status;
    EXPECT_EQ(os::GetLastError(), c.error) << std::hex << c.status;
  }
  EXPECT_TRUE(Control(h, kFailWith, 0)) << "success stays success";
  EXPECT_FALSE(os::DeviceIoControl(0x4444, kEcho, nullptr, 0, nullptr, 0, nullptr));
  EXPECT_EQ(os::GetLastError(), os::kErrorInvalidHandle);
}

// Sends a queued request from its own thread; remembers whether it succeeded.
struct Sender {
  // The thread sets done last, after ok and error, so a reader that sees done also sees both
  // results.
  Sender(os::Handle h, uint32_t tag) : thread([=, this] { ok = Control(h, kHold, tag); error = os::GetLastError(); done = true; }) {}
  // Destroying a Sender joins its thread, so it waits until the request is released or cancelled.
  ~Sender() { thread.join(); }
  std::atomic<bool> ok{false}, done{false};
  std::atomic<uint32_t> error{0};
  // Declared after the atomics, so they exist before the thread that writes them starts.
  std::thread thread;
};

void WaitFor(const std::function<bool()>& condition) { ASSERT_TRUE(testing_support::Eventually(condition)); }

// The tags the queue started since `from` of them had started: the machine
// and its driver's counts last the whole process, across tests.
std::vector<uint32_t> StartedSince(os::Handle control, size_t from) {
  const std::vector<uint32_t> started = StatsOf(control).started;
  // min keeps the start inside the list, so a from past its end gives an empty result instead of
  // an iterator out of range.
  return {started.begin() + static_cast<ptrdiff_t>(std::min(from, started.size())), started.end()};
}

TEST_F(DriverStack, QueueServesOneRequestAtATimeInArrivalOrder) {
  const os::Handle h = Open(0);
  const os::Handle control = Open(0);
  const size_t before = StatsOf(control).started.size();
  std::vector<std::unique_ptr<Sender>> senders;
  senders.push_back(std::make_unique<Sender>(h, 1));
  WaitFor([&] { return StartedSince(control, before).size() == 1; });
  for (uint32_t tag = 2; tag <= 4; ++tag) {
    senders.push_back(std::make_unique<Sender>(h, tag));
    // Each arrives after the one before is queued, which fixes the order.
    WaitFor([&] { return StatsOf(control).waiting == tag - 1; });
  }
  EXPECT_EQ(StartedSince(control, before), (std::vector<uint32_t>{1})) << "the others wait while the first is served";
  for (uint32_t served = 2; served <= 4; ++served) {
    // Each release finishes the request being served and starts the next one. With served = 2, tag
    // 2 has started and tags 3 and 4 still wait, so waiting is 2.
    Control(control, kRelease, 0);
    WaitFor([&] { return StartedSince(control, before).size() == served; });
    EXPECT_EQ(StatsOf(control).waiting, 4 - served) << "one release starts exactly one request";
  }
  Control(control, kRelease, 0);
  // The last release lets tag 4 finish. Clearing joins all four threads, so every request is done
  // before the final list is read.
  senders.clear();
  EXPECT_EQ(StartedSince(control, before), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(os::CloseHandle(h));
  EXPECT_TRUE(os::CloseHandle(control));
}

TEST_F(DriverStack, ClosingAHandleCancelsItsWaitingRequestsOnly) {
  const os::Handle owner = Open(0), doomed = Open(0), control = Open(0);
  const size_t before = StatsOf(control).started.size();
  // Tag 10 is served. Tag 20, from the handle about to close, and tag 30, from the owner, queue
  // behind it.
  Sender current(owner, 10);
  WaitFor([&] { return StartedSince(control, before).size() == 1; });
  Sender waiting(doomed, 20);
  WaitFor([&] { return StatsOf(control).waiting == 1; });
  Sender behind(owner, 30);
  WaitFor([&] { return StatsOf(control).waiting == 2; });
  EXPECT_TRUE(os::CloseHandle(doomed));
  WaitFor([&] { return waiting.done.load(); });
  EXPECT_FALSE(waiting.ok);
  EXPECT_EQ(waiting.error, os::kErrorOperationAborted);
  EXPECT_FALSE(current.done) << "the request being served is not cancelled";
  EXPECT_EQ(StatsOf(control).waiting, 1u) << "the owner's request still waits";
  Control(control, kRelease, 0);
  WaitFor([&] { return StartedSince(control, before).size() == 2; });
  Control(control, kRelease, 0);
  WaitFor([&] { return behind.done.load(); });
  EXPECT_TRUE(current.ok);
  EXPECT_TRUE(behind.ok);
  // Tag 20 was cancelled before it started, so only 10 and 30 appear.
  EXPECT_EQ(StartedSince(control, before), (std::vector<uint32_t>{10, 30}));
}

TEST_F(DriverStack, InterruptsBeforeTheDpcRunsMergeIntoOneCall) {
  auto& fn = Machine().functions[0];
  const os::Handle h = Open(0);
  fn.RaiseInterrupt();
  WaitFor([&] { return StatsOf(h).dpc == 1; });
  Control(h, kGate, 1);  // the next DPC holds the DPC thread
  fn.RaiseInterrupt();
  WaitFor([&] { return StatsOf(h).dpc == 2; });
  for (int i = 0; i < 3; ++i) {
    fn.RaiseInterrupt();
    // Waiting until the line is no longer pending shows the service routine ran before the next
    // interrupt is raised.
    WaitFor([&] { return !fn.InterruptPending(); });
  }
  Control(h, kGate, 0);
  // Opening the gate lets the held DPC finish, and then one DPC runs for the three interrupts
  // raised meanwhile. That gives 1 + 1 + 3 = 5 service routine calls but only 3 DPCs.
  WaitFor([&] { return StatsOf(h).dpc == 3; });
  kernel::FlushQueuedDpcs();
  // The last service routine may still be counting when its DPC has run.
  WaitFor([&] { return StatsOf(h).isr == 5; });
  const Stats stats = StatsOf(h);
  EXPECT_EQ(stats.isr, 5u) << "every interrupt reaches the service routine";
  EXPECT_EQ(stats.dpc, 3u) << "the three raised while the DPC was held merge into one";
}

TEST_F(DriverStack, StopHidesTheInterfaceAndStartBringsItBack) {
  const std::string path = InterfacePath(0);
  ASSERT_EQ(kernel::StopDevice(0), kernel::kStatusSuccess);
  EXPECT_EQ(InterfacePath(0), InterfacePath(0));
  EXPECT_NE(InterfacePath(0), path) << "only the second board is listed while the first is stopped";
  EXPECT_EQ(os::CreateFile(path.c_str(), 0, 0, os::kOpenExisting, 0), os::kInvalidHandle);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
  ASSERT_EQ(kernel::StartDevice(0), kernel::kStatusSuccess);
  EXPECT_EQ(InterfacePath(0), path);
}

TEST_F(DriverStack, InjectedStartFailureLeavesTheDeviceStoppedAndHidden) {
  ASSERT_EQ(kernel::StopDevice(1), kernel::kStatusSuccess);
  // Makes the interrupt connection fail for the next start only.
  kernel::FailNext(kernel::Fault::InterruptConnect);
  EXPECT_NE(kernel::StartDevice(1), kernel::kStatusSuccess);
  EXPECT_EQ(kernel::StateOf(1), kernel::DeviceState::StartFailed);
  EXPECT_EQ(InterfacePath(1), "");
  EXPECT_EQ(kernel::StartDevice(1), kernel::kStatusSuccess) << "the next start works";
  EXPECT_NE(InterfacePath(1), "");
}

TEST_F(DriverStack, RemovedDeviceRefusesRequestsOnHandlesStillOpen) {
  const os::Handle h = Open(1);
  ASSERT_NE(h, os::kInvalidHandle);
  ASSERT_EQ(kernel::RemoveDevice(1), kernel::kStatusSuccess);
  // A handle opened before the removal can still be closed, but requests on it are refused with
  // access denied.
  EXPECT_FALSE(Control(h, kEcho, 0));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_TRUE(os::CloseHandle(h));
  EXPECT_EQ(InterfacePath(1), "");
}

}  // namespace
