#pragma once
// The thread that waits for a board's interrupt event and calls its handler.

#include <cstdint>
#include <memory>

#include "boardlib/Board.h"
#include "platform/os/Sync.h"

namespace xkestrel {

// Handed to the thread on the heap; the thread frees it first thing.
struct InterruptThreadStart {
  uint32_t board;
  os::Handle interruptEvent;
  os::Handle stopEvent;
  // Keeps the board alive until the thread has left it, however long a
  // handler takes after teardown has stopped waiting.
  std::shared_ptr<Board> owner;
};

// Starts the thread for `start`; kInvalidHandle (and `start` freed) when no
// thread can be started.
os::Handle StartInterruptThread(InterruptThreadStart* start);

}  // namespace xkestrel
