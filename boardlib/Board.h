#pragma once
// One opened board number: its driver handle, the views the driver mapped,
// the interrupt thread with its events, the installed handler and the pin
// shadows of the three serial ports.

#include <array>
#include <cstdint>
#include <memory>

#include "boardlib/XKESTREL.h"
#include "platform/os/Sync.h"

namespace xkestrel {

class Board {
 public:
  explicit Board(uint32_t number);
  // Unmaps the register view and closes the handles; the interrupt thread has
  // left the board by then (it holds a reference while it runs).
  virtual ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Opens the device, maps the register view, registers the interrupt event
  // and starts the interrupt thread. On failure the board keeps invalid handles.
  // `self` is the board's own owner, shared with the thread.
  static int32_t Open(const std::shared_ptr<Board>& self);
  // Asks the interrupt thread to end and waits for it for a while.
  void StopInterruptThread();

  bool IsOpen() const { return device != os::kInvalidHandle; }
  // Installs a handler (null removes it) once a running one has returned.
  void SetHandler(InterruptHandler handler);
  // Calls the handler, if any, and drops it when it refuses further calls.
  void CallHandler();

  uint32_t windowBase = 0;
  void* windowAddress = nullptr;
  void* registerAddress = nullptr;
  uint32_t configuration = 0;
  InterruptHandler handler = nullptr;
  os::Handle thread = os::kInvalidHandle;
  os::Handle stopEvent = os::kInvalidHandle;
  os::Handle interruptEvent = os::kInvalidHandle;
  os::CriticalSection handlerLock;
  std::array<uint32_t, 3> pinShadow{};  // PCR of McBSP0, McBSP1, McBSP2 as last written
  os::Handle device = os::kInvalidHandle;

  const uint32_t number;

 private:
  int32_t MapAndConnect();
  void CloseHandles();
};

}  // namespace xkestrel
