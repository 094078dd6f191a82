#include "platform/kernel/Interrupt.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/clock/BriefSpin.h"
#include "platform/clock/MachineClock.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Irql.h"

namespace kernel {

struct InterruptConnection {
  uint32_t line;
  ServiceRoutine routine;
  void* context;
};

namespace {

// The PC the driver runs on has two processors: one still serves interrupts
// while the other runs a long DPC.
constexpr size_t kProcessors = 2;

struct Processor;
// Set on the processor threads: a DPC queued there runs on the same thread
// next, so nobody else needs waking.
thread_local Processor* tProcessor = nullptr;

struct Line {
  std::set<size_t> asserting;  // sources that hold the line asserted
  uint64_t changes = 0;        // bumped on every edge and connection change
  // An interrupt nobody claims stays pending until something changes on the
  // line, rather than spinning a processor.
  uint64_t unclaimedAt = ~uint64_t{0};
  std::vector<InterruptConnection*> connections;
  bool inService = false;

  bool Pending() const { return !inService && !asserting.empty() && !connections.empty() && changes != unclaimedAt; }
};

struct Processor {
  std::condition_variable wake;
  bool idle = false;
  uint64_t idleSince = 0;  // for waking the one idle the shortest time
  machine::BriefSpin look;
  std::thread thread;
};

}  // namespace

struct Processors {
  std::mutex lock;
  std::condition_variable settled;  // a service routine or a DPC has ended
  std::map<uint32_t, Line> lines;   // nodes stay put: lines are never erased
  std::deque<Dpc*> dpcs;
  bool dpcRunning = false;  // DPCs run one at a time
  bool stopping = false;
  uint64_t idleCount = 0;
  int looking = 0;                  // processors looking for work before they sleep
  std::atomic<uint64_t> posted{0};  // bumped whenever work is posted, for their look
  std::array<Processor, kProcessors> processors;

  Processors() {
    for (Processor& p : processors) p.thread = machine::StartThread(machine::Role::Host, [this, &p] { Run(p); });
  }

  Line* PendingLineLocked() {
    for (auto& [number, line] : lines)
      if (line.Pending()) return &line;
    return nullptr;
  }
  // The next DPC, for `self` (null: for any processor). One queued on a
  // processor waits for it unless it sleeps.
  bool DpcReadyLocked(const Processor* self) const {
    if (dpcRunning || dpcs.empty()) return false;
    const auto* owner = static_cast<const Processor*>(dpcs.front()->queuedOn_);
    return owner == nullptr || owner == self || owner->idle;
  }

  // Work has been posted: tells the looking processors, or else picks the
  // one that went idle last (its caches are warm, and it is usually the one
  // that just handed work to the board) to wake. The caller notifies it after
  // letting the lock go, so that it does not wake only to block.
  Processor* WorkPostedLocked() {
    posted.fetch_add(1, std::memory_order_release);
    if (looking > 0) return nullptr;  // it takes the work when it next has the lock
    Processor* chosen = nullptr;
    for (Processor& p : processors)
      if (p.idle && (!chosen || p.idleSince > chosen->idleSince)) chosen = &p;
    if (chosen) chosen->idle = false;
    return chosen;
  }

  // An idle processor takes an asserted line first, then a queued DPC. With
  // nothing to do it looks for work briefly before it sleeps: the interrupt
  // of a bus-master segment follows the DPC that started it within
  // microseconds.
  void Run(Processor& self) {
    tProcessor = &self;
    std::unique_lock guard(lock);
    for (;;) {
      Line* line = nullptr;
      const auto ready = [&] { return stopping || (line = PendingLineLocked()) != nullptr || DpcReadyLocked(&self); };
      if (!ready()) Await(self, guard, ready);
      if (stopping) return;
      if (line) {
        ServeLocked(*line, guard);
      } else {
        RunDpcLocked(guard);
      }
    }
  }

  // Work posted while the processor looks is not handed to another one; it is
  // found under the lock when the look ends.
  template <typename Ready>
  void Await(Processor& self, std::unique_lock<std::mutex>& guard, Ready ready) {
    ++looking;
    const uint64_t seen = posted.load(std::memory_order_acquire);
    guard.unlock();
    self.look.Look([&] { return posted.load(std::memory_order_acquire) != seen; });
    guard.lock();
    --looking;
    // Marked idle each time it goes to sleep: a wake meant for it may find
    // its work taken by the other processor, and it sleeps again.
    machine::WaitUntil(self.wake, guard, machine::kNever, [&] {
      if (ready()) return true;
      self.idle = true;
      self.idleSince = ++idleCount;
      return false;
    });
    self.idle = false;
  }

  // One pass over the line's routines at device level; a shared line walks
  // them until one claims the interrupt.
  void ServeLocked(Line& line, std::unique_lock<std::mutex>& guard) {
    const uint64_t seen = line.changes;
    const std::vector<InterruptConnection*> connections = line.connections;
    line.inService = true;
    guard.unlock();
    bool claimed = false;
    {
      ScopedIrql level(Irql::Device);
      for (InterruptConnection* c : connections) {
        if (c->routine(c->context)) {
          claimed = true;
          break;
        }
      }
    }
    guard.lock();
    line.inService = false;
    if (!claimed) line.unclaimedAt = seen;
    settled.notify_all();
  }

  void RunDpcLocked(std::unique_lock<std::mutex>& guard) {
    Dpc* dpc = dpcs.front();
    dpcs.pop_front();
    dpc->queued_ = false;
    const Dpc::Routine routine = dpc->routine_;
    void* context = dpc->context_;
    const uintptr_t a1 = dpc->argument1_, a2 = dpc->argument2_;
    dpcRunning = true;
    guard.unlock();
    {
      ScopedIrql level(Irql::Dispatch);
      routine(dpc, context, a1, a2);
    }
    guard.lock();
    dpcRunning = false;
    // A processor looking for work may be waiting for this DPC to end.
    if (!dpcs.empty()) posted.fetch_add(1, std::memory_order_release);
    settled.notify_all();
  }
};

namespace {

Processors& TheProcessors() {
  static Processors* processors = new Processors;
  return *processors;
}

void Notify(Processor* p) {
  if (p) machine::NotifyAll(p->wake);
}

}  // namespace

NTSTATUS ConnectInterrupt(const ResourceDescriptor& interrupt, ServiceRoutine routine, void* context,
                          InterruptConnection** connection) {
  RequirePassive("ConnectInterrupt");
  if (interrupt.kind != ResourceKind::Interrupt || routine == nullptr) return kStatusInvalidParameter;
  if (TakeFault(Fault::InterruptConnect)) return kStatusInsufficientResources;
  Processors& c = TheProcessors();
  Processor* woken = nullptr;
  {
    std::lock_guard guard(c.lock);
    Line& line = c.lines[interrupt.level];
    if (!interrupt.shared && !line.connections.empty()) return kStatusInvalidParameter;
    auto* created = new InterruptConnection{interrupt.level, routine, context};
    line.connections.push_back(created);
    ++line.changes;
    if (line.Pending()) woken = c.WorkPostedLocked();
    *connection = created;
  }
  Notify(woken);
  return kStatusSuccess;
}

void DisconnectInterrupt(InterruptConnection* connection) {
  if (connection == nullptr) return;
  Processors& c = TheProcessors();
  std::unique_lock guard(c.lock);
  Line& line = c.lines[connection->line];
  std::erase(line.connections, connection);
  ++line.changes;
  // The routine may be running on a processor right now.
  c.settled.wait(guard, [&] { return !line.inService; });
  delete connection;
}

void DriveInterruptLine(uint32_t number, size_t source, bool asserted) {
  Processors& c = TheProcessors();
  Processor* woken = nullptr;
  {
    std::lock_guard guard(c.lock);
    Line& line = c.lines[number];
    const bool changed = asserted ? line.asserting.insert(source).second : line.asserting.erase(source) > 0;
    if (!changed) return;
    ++line.changes;
    if (line.Pending()) woken = c.WorkPostedLocked();
  }
  // A bus-master transfer pays this once a segment.
  Notify(woken);
}

void Dpc::Initialize(Routine routine, void* context) {
  routine_ = routine;
  context_ = context;
  queued_ = false;
}

bool Dpc::Insert(uintptr_t argument1, uintptr_t argument2) {
  Processors& c = TheProcessors();
  Processor* woken = nullptr;
  {
    std::lock_guard guard(c.lock);
    if (queued_) return false;
    queued_ = true;
    argument1_ = argument1;
    argument2_ = argument2;
    queuedOn_ = tProcessor;
    c.dpcs.push_back(this);
    // Queued on a processor (by a service routine or a DPC), it runs there
    // next, as a processor drains its DPCs on leaving the interrupt.
    if (!tProcessor && c.DpcReadyLocked(nullptr)) woken = c.WorkPostedLocked();
  }
  Notify(woken);
  return true;
}

bool Dpc::Remove() {
  Processors& c = TheProcessors();
  std::lock_guard guard(c.lock);
  if (!queued_) return false;
  std::erase(c.dpcs, this);
  queued_ = false;
  c.settled.notify_all();
  return true;
}

void FlushQueuedDpcs() {
  RequirePassive("FlushQueuedDpcs");
  Processors& c = TheProcessors();
  std::unique_lock guard(c.lock);
  c.settled.wait(guard, [&] { return (c.dpcs.empty() && !c.dpcRunning) || c.stopping; });
}

void StopInterruptThreads() {
  Processors& c = TheProcessors();
  {
    std::lock_guard guard(c.lock);
    c.stopping = true;
    c.settled.notify_all();
  }
  for (Processor& p : c.processors) machine::NotifyAll(p.wake);
  for (Processor& p : c.processors)
    if (p.thread.joinable()) p.thread.join();
}

}  // namespace kernel
