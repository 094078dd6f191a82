/*
 * Runs one thread per board that waits on the board's interrupt event and its stop event, calling
 * the board's handler each time the interrupt event is signalled. The thread copies what it needs
 * out of the heap InterruptThreadStart and frees it. If no thread starts, StartInterruptThread
 * frees it instead, so the record is released in either case.
 */
#include "boardlib/InterruptThread.h"

#include <vector>

#include "boardlib/BoardTable.h"

namespace xkestrel {
namespace {

constexpr size_t kStackSize = 1000;

uint32_t InterruptThread(void* argument) {
  auto* start = static_cast<InterruptThreadStart*>(argument);
  const uint32_t number = start->board;
  const std::vector<os::Handle> events{start->interruptEvent, start->stopEvent};
  const std::shared_ptr<Board> own = std::move(start->owner);
  delete start;
  // The loop ends on any other wait result: the stop event, a timeout or a failed wait.
  while (os::WaitForMultipleObjects(events, os::kInfinite) == os::kWaitObject0) {
    // A board that teardown has taken out of its slot calls nothing more.
    const std::shared_ptr<Board> board = BoardTable::Find(number);
    if (board == own) board->CallHandler();
  }
  return 0;
}

}  // namespace

os::Handle StartInterruptThread(InterruptThreadStart* start) {
  const os::Handle thread = os::CreateThread(InterruptThread, start, kStackSize);
  if (thread == os::kInvalidHandle) delete start;
  return thread;
}

}  // namespace xkestrel
