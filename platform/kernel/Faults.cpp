/*
 * Per-service counters of pending injected failures, each consumed one per TakeFault.
 */
#include "platform/kernel/Faults.h"

#include <atomic>

namespace kernel {
namespace {
std::atomic<unsigned> gPending[static_cast<int>(Fault::Count)];
}

void FailNext(Fault fault, unsigned times) { gPending[static_cast<int>(fault)] = times; }

void ClearFaults() {
  for (auto& p : gPending) p = 0;
}

bool TakeFault(Fault fault) {
  auto& pending = gPending[static_cast<int>(fault)];
  unsigned n = pending.load();
  while (n > 0) {
    // A failed exchange reloads n, so racing callers never take more failures than were set.
    if (pending.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}

}  // namespace kernel
