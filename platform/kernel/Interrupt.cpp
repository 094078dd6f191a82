#include "platform/kernel/Interrupt.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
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

struct Line {
  std::set<size_t> asserting;  // sources that hold the line asserted
  uint64_t changes = 0;        // bumped on every edge and connection change
  std::vector<InterruptConnection*> connections;
  bool inService = false;
  std::thread thread;
};

struct InterruptController {
  std::mutex lock;
  std::condition_variable changed;
  std::map<uint32_t, std::unique_ptr<Line>> lines;
  bool stopping = false;

  void Serve(Line& line) {
    std::unique_lock guard(lock);
    uint64_t unclaimedAt = ~uint64_t{0};
    for (;;) {
      machine::WaitUntil(changed, guard, machine::kNever, [&] {
        return stopping || (!line.asserting.empty() && !line.connections.empty() && line.changes != unclaimedAt);
      });
      if (stopping) return;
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
      machine::NotifyAll(changed);
      // An interrupt nobody claims stays pending until something changes on
      // the line, rather than spinning the line's thread.
      if (!claimed) unclaimedAt = seen;
    }
  }

  Line& LineLocked(uint32_t number) {
    auto& slot = lines[number];
    if (!slot) {
      slot = std::make_unique<Line>();
      Line* line = slot.get();
      line->thread = machine::StartThread(machine::Role::Host, [this, line] { Serve(*line); });
    }
    return *slot;
  }
};

InterruptController& Controller() {
  static InterruptController* controller = new InterruptController;
  return *controller;
}

}  // namespace

NTSTATUS ConnectInterrupt(const ResourceDescriptor& interrupt, ServiceRoutine routine, void* context,
                          InterruptConnection** connection) {
  RequirePassive("ConnectInterrupt");
  if (interrupt.kind != ResourceKind::Interrupt || routine == nullptr) return kStatusInvalidParameter;
  if (TakeFault(Fault::InterruptConnect)) return kStatusInsufficientResources;
  InterruptController& c = Controller();
  std::lock_guard guard(c.lock);
  Line& line = c.LineLocked(interrupt.level);
  if (!interrupt.shared && !line.connections.empty()) return kStatusInvalidParameter;
  auto* created = new InterruptConnection{interrupt.level, routine, context};
  line.connections.push_back(created);
  ++line.changes;
  machine::NotifyAll(c.changed);
  *connection = created;
  return kStatusSuccess;
}

void DisconnectInterrupt(InterruptConnection* connection) {
  if (connection == nullptr) return;
  InterruptController& c = Controller();
  std::unique_lock guard(c.lock);
  Line& line = c.LineLocked(connection->line);
  std::erase(line.connections, connection);
  ++line.changes;
  // The routine may be running on the line's thread right now.
  c.changed.wait(guard, [&] { return !line.inService; });
  delete connection;
}

void DriveInterruptLine(uint32_t number, size_t source, bool asserted) {
  InterruptController& c = Controller();
  {
    std::lock_guard guard(c.lock);
    Line& line = c.LineLocked(number);
    const bool changed = asserted ? line.asserting.insert(source).second : line.asserting.erase(source) > 0;
    if (!changed) return;
    ++line.changes;
  }
  // Woken after the lock is let go, so that the line's thread does not wake
  // only to block on it: a bus-master transfer pays this once a segment.
  machine::NotifyAll(c.changed);
}

struct DpcEngine {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Dpc*> queue;
  bool running = false;
  bool stopping = false;
  std::thread thread;

  DpcEngine() : thread(machine::StartThread(machine::Role::Host, [this] { Run(); })) {}

  void Run() {
    ScopedIrql level(Irql::Dispatch);
    std::unique_lock guard(lock);
    for (;;) {
      machine::WaitUntil(changed, guard, machine::kNever, [&] { return stopping || !queue.empty(); });
      if (stopping) return;
      Dpc* dpc = queue.front();
      queue.pop_front();
      dpc->queued_ = false;
      const Dpc::Routine routine = dpc->routine_;
      void* context = dpc->context_;
      const uintptr_t a1 = dpc->argument1_, a2 = dpc->argument2_;
      running = true;
      guard.unlock();
      routine(dpc, context, a1, a2);
      guard.lock();
      running = false;
      machine::NotifyAll(changed);
    }
  }
};

namespace {
DpcEngine& Dpcs() {
  static DpcEngine* engine = new DpcEngine;
  return *engine;
}
}  // namespace

void Dpc::Initialize(Routine routine, void* context) {
  routine_ = routine;
  context_ = context;
  queued_ = false;
}

bool Dpc::Insert(uintptr_t argument1, uintptr_t argument2) {
  DpcEngine& e = Dpcs();
  {
    std::lock_guard guard(e.lock);
    if (queued_) return false;
    queued_ = true;
    argument1_ = argument1;
    argument2_ = argument2;
    e.queue.push_back(this);
  }
  // After the lock, as DriveInterruptLine does: the DPC thread takes it at once.
  machine::NotifyAll(e.changed);
  return true;
}

bool Dpc::Remove() {
  DpcEngine& e = Dpcs();
  std::lock_guard guard(e.lock);
  if (!queued_) return false;
  std::erase(e.queue, this);
  queued_ = false;
  return true;
}

void FlushQueuedDpcs() {
  RequirePassive("FlushQueuedDpcs");
  DpcEngine& e = Dpcs();
  std::unique_lock guard(e.lock);
  e.changed.wait(guard, [&] { return (e.queue.empty() && !e.running) || e.stopping; });
}

void StopInterruptThreads() {
  InterruptController& c = Controller();
  {
    std::lock_guard guard(c.lock);
    c.stopping = true;
    machine::NotifyAll(c.changed);
  }
  for (auto& [number, line] : c.lines) {
    if (line->thread.joinable()) line->thread.join();
  }
  DpcEngine& e = Dpcs();
  {
    std::lock_guard guard(e.lock);
    e.stopping = true;
    machine::NotifyAll(e.changed);
  }
  if (e.thread.joinable()) e.thread.join();
}

}  // namespace kernel
