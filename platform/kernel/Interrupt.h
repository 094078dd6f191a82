#pragma once
// Interrupt connection and deferred procedure calls, served by two processor
// threads as on a two-processor PC. An idle processor takes an asserted line
// first and calls its connected service routines at device level (level-
// sensitive; a shared line walks its routines until one claims the interrupt),
// then a queued DPC at dispatch level. A DPC queued on a processor (by a
// service routine or a DPC) runs on that processor, as with a processor's own
// DPC queue, unless that processor sleeps. A line is served by one processor at
// a time and DPCs run one at a time, so while one processor runs a long DPC the
// other still serves interrupts. A DPC that is already queued is not queued
// again, so interrupts that arrive before it runs merge into one call.

#include <cstdint>

#include "platform/kernel/Device.h"

namespace kernel {

using ServiceRoutine = bool (*)(void* context);
struct InterruptConnection;

// Connects to the line of a translated interrupt resource. Passive level only.
NTSTATUS ConnectInterrupt(const ResourceDescriptor& interrupt, ServiceRoutine routine, void* context,
                          InterruptConnection** connection);
// Disconnects; when it returns, the routine is not running and will not run again.
void DisconnectInterrupt(InterruptConnection* connection);

// The bus side: source `source` drives line `line`. The line is asserted while
// any of its sources asserts it.
void DriveInterruptLine(uint32_t line, size_t source, bool asserted);

class Dpc {
 public:
  using Routine = void (*)(Dpc* dpc, void* context, uintptr_t argument1, uintptr_t argument2);
  void Initialize(Routine routine, void* context);
  // Queues the call; false when it is queued already (the arguments of the
  // queued call stay).
  bool Insert(uintptr_t argument1, uintptr_t argument2);
  // Takes a queued call off the queue; false when it was not queued.
  bool Remove();

 private:
  friend struct Processors;
  Routine routine_ = nullptr;
  void* context_ = nullptr;
  uintptr_t argument1_ = 0;
  uintptr_t argument2_ = 0;
  bool queued_ = false;
  const void* queuedOn_ = nullptr;  // the processor whose routine queued it, if any
};

// Returns when every DPC queued before the call has run.
void FlushQueuedDpcs();

// Stops the processor threads (at machine shutdown).
void StopInterruptThreads();

}  // namespace kernel
