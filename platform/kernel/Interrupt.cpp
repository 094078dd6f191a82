#include "platform/kernel/Interrupt.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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

// Set on the processor threads: a DPC queued there by a service routine runs
// on the same thread right after it, so nobody else needs waking.
thread_local bool tOnProcessor = false;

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
  std::array<Processor, kProcessors> processors;

  Processors() {
    for (Processor& p : processors) p.thread = machine::StartThread(machine::Role::Host, [this, &p] { Run(p); });
  }

  Line* PendingLineLocked() {
    for (auto& [number, line] : lines)
      if (line.Pending()) return &line;
    return nullptr;
  }
  bool DpcReadyLocked() const { return !dpcRunning && !dpcs.empty(); }

  // Picks the processor that went idle last (its caches are warm, and it is
  // usually the one that just handed work to the board); the caller notifies
  // it after letting the lock go, so that it does not wake only to block.
  Processor* TakeIdleLocked() {
    Processor* chosen = nullptr;
    for (Processor& p : processors)
      if (p.idle && (!chosen || p.idleSince > chosen->idleSince)) chosen = &p;
    if (chosen) chosen->idle = false;
    return chosen;
  }

  // An idle processor takes an asserted line first, then a queued DPC.
  void Run(Processor& self) {
    tOnProcessor = true;
    std::unique_lock guard(lock);
    for (;;) {
      Line* line = nullptr;
      self.idle = true;
      self.idleSince = ++idleCount;
      machine::WaitUntil(self.wake, guard, machine::kNever,
                         [&] { return stopping || (line = PendingLineLocked()) != nullptr || DpcReadyLocked(); });
      self.idle = false;
      if (stopping) return;
      if (line) {
        ServeLocked(*line, guard);
      } else {
        RunDpcLocked(guard);
      }
    }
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
    if (line.Pending()) woken = c.TakeIdleLocked();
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
    if (line.Pending()) woken = c.TakeIdleLocked();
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
    c.dpcs.push_back(this);
    // Queued on a processor (by a service routine or a DPC), it runs there
    // next, as a processor drains its DPCs on leaving the interrupt.
    if (!tOnProcessor && c.DpcReadyLocked()) woken = c.TakeIdleLocked();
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
