// The kernel stand-in's two processors: where service routines and DPCs run,
// and what may run beside what. Lines 40 and 41 belong to no board here.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/Interrupt.h"
#include "platform/kernel/Irql.h"

namespace {

using namespace std::chrono_literals;

// A source whose service routine acknowledges the line and queues its DPC;
// the DPC can be held until the test lets it go.
struct Source {
  uint32_t line;
  kernel::InterruptConnection* connection = nullptr;
  kernel::Dpc dpc;
  std::atomic<bool> hold{false};
  std::atomic<int> isrCalls{0}, dpcCalls{0};
  std::atomic<std::thread::id> isrThread{}, dpcThread{};
  std::atomic<kernel::Irql> isrLevel{kernel::Irql::Passive}, dpcLevel{kernel::Irql::Passive};

  explicit Source(uint32_t number) : line(number) {
    dpc.Initialize(
        [](kernel::Dpc*, void* context, uintptr_t, uintptr_t) {
          auto* s = static_cast<Source*>(context);
          s->dpcThread = std::this_thread::get_id();
          s->dpcLevel = kernel::CurrentIrql();
          ++s->dpcCalls;
          while (s->hold.load()) std::this_thread::yield();
        },
        this);
    kernel::ResourceDescriptor interrupt{kernel::ResourceKind::Interrupt};
    interrupt.level = line;
    EXPECT_EQ(kernel::ConnectInterrupt(interrupt, &Service, this, &connection), kernel::kStatusSuccess);
  }
  // As a driver stops: no routine and no DPC of the source runs after this.
  ~Source() {
    hold = false;
    kernel::DisconnectInterrupt(connection);
    kernel::FlushQueuedDpcs();
  }

  static bool Service(void* context) {
    auto* s = static_cast<Source*>(context);
    s->isrThread = std::this_thread::get_id();
    s->isrLevel = kernel::CurrentIrql();
    ++s->isrCalls;
    kernel::DriveInterruptLine(s->line, 0, false);
    s->dpc.Insert(0, 0);
    return true;
  }
  void Raise() { kernel::DriveInterruptLine(line, 0, true); }
};

template <typename Pred>
bool Eventually(Pred pred) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    if (pred()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return pred();
}

TEST(Processors, TheDpcAServiceRoutineQueuesRunsNextOnItsProcessor) {
  Source source(40);
  for (int i = 1; i <= 3; ++i) {
    source.Raise();
    ASSERT_TRUE(Eventually([&] { return source.dpcCalls == i; })) << "interrupt " << i;
    EXPECT_EQ(source.dpcThread.load(), source.isrThread.load()) << "interrupt " << i;
    EXPECT_NE(source.isrThread.load(), std::this_thread::get_id());
    EXPECT_EQ(source.isrLevel.load(), kernel::Irql::Device);
    EXPECT_EQ(source.dpcLevel.load(), kernel::Irql::Dispatch);
  }
}

// While one processor runs a long DPC the other serves interrupts; their
// DPCs wait, as DPCs run one at a time.
TEST(Processors, ALongDpcHoldsOtherDpcsButNoInterrupt) {
  Source first(40), second(41);
  first.hold = true;
  first.Raise();
  ASSERT_TRUE(Eventually([&] { return first.dpcCalls == 1; }));
  second.Raise();
  ASSERT_TRUE(Eventually([&] { return second.isrCalls == 1; })) << "the other processor serves the line";
  second.Raise();
  ASSERT_TRUE(Eventually([&] { return second.isrCalls == 2; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(second.dpcCalls, 0) << "no DPC beside a running one";
  first.hold = false;
  ASSERT_TRUE(Eventually([&] { return second.dpcCalls == 1; }));
  kernel::FlushQueuedDpcs();
  EXPECT_EQ(second.dpcCalls, 1) << "the second interrupt came while the DPC was queued: one call";
  EXPECT_NE(second.isrThread.load(), first.dpcThread.load());
}

}  // namespace
