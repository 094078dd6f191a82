/*
 * Opens one board through the driver and tears it down again. Open takes the device handle and
 * creates two events, then MapAndConnect asks the driver for the register view and hands it the
 * interrupt event. Only after that is the interrupt thread started, holding a shared reference to
 * the board. Every failure path closes the handles and clears registerAddress, so the board no
 * longer counts as open. The destructor unmaps the registers only while both a handle and a view
 * exist, and handler calls and handler changes are serialised on handlerLock.
 */
#include "boardlib/Board.h"

#include <new>

#include "boardlib/BoardInterface.h"
#include "boardlib/DriverRequests.h"
#include "boardlib/InterruptThread.h"
#include "common/Status.h"

namespace xkestrel {
namespace {

// Upper bound in milliseconds for StopInterruptThread's wait; the result of the wait is not
// checked, so the call returns after this time even if the thread is still running.
constexpr uint32_t kTeardownWaitMs = 5000;

// The field is left invalid whether or not it was open, so closing the same field twice closes the
// handle only once.
void Close(os::Handle* handle) {
  if (*handle != os::kInvalidHandle) os::CloseHandle(*handle);
  *handle = os::kInvalidHandle;
}

}  // namespace

Board::Board(uint32_t number) : number(number) {}

Board::~Board() {
  // Unmapping is requested only when a view was mapped; on failure the error is reported and
  // registerAddress keeps its value.
  if (device != os::kInvalidHandle && registerAddress != nullptr) {
    kestrel::ControlRecord reply;
    if (SendControl(device, kestrel::UnmapRegisters, 0, kestrel::kControlRecordShort, &reply)) {
      registerAddress = nullptr;
    } else {
      ReportFailure("XKESTREL error: UnmapRegisters returns %0x.\n");
    }
  }
  // The thread handle is only closed here, not waited on; StopInterruptThread is the call that
  // waits for the thread.
  Close(&thread);
  CloseHandles();
}

void Board::CloseHandles() {
  Close(&device);
  Close(&interruptEvent);
  Close(&stopEvent);
}

int32_t Board::Open(const std::shared_ptr<Board>& self) {
  Board& b = *self;
  b.device = OpenBoardInterface(b.number).device;
  b.interruptEvent = os::CreateEvent(false, false);
  b.stopEvent = os::CreateEvent(false, false);
  // IsOpen looks only at the device handle, so each event is checked separately; if any of the
  // three is missing, all three are closed.
  if (!b.IsOpen() || b.interruptEvent == os::kInvalidHandle || b.stopEvent == os::kInvalidHandle) {
    b.CloseHandles();
    return E_FAIL;
  }
  // MapAndConnect has already closed the handles on its own failure paths.
  if (b.MapAndConnect() != S_OK) return E_FAIL;
  // The start record carries the shared owner, so the board outlives the destructor's caller while
  // the thread runs; a failed nothrow allocation is treated like a thread that did not start.
  auto* start = new (std::nothrow) InterruptThreadStart{b.number, b.interruptEvent, b.stopEvent, self};
  b.thread = start ? StartInterruptThread(start) : os::kInvalidHandle;
  if (b.thread == os::kInvalidHandle) {
    // No thread, no interrupts: a board without one is not usable as opened.
    kestrel::ControlRecord reply;
    // The result of the disconnect is not checked; the handles are closed either way.
    SendControl(b.device, kestrel::DisconnectInterrupt, 0, kestrel::kControlRecordShort, &reply);
    // The register view goes with the handle.
    b.CloseHandles();
    b.registerAddress = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

int32_t Board::MapAndConnect() {
  kestrel::ControlRecord reply;
  // On success, the reply's viewAddress is taken as the process address of the register view.
  if (!SendControl(device, kestrel::MapRegisters, 0, sizeof reply, &reply)) {
    ReportFailure("XKESTREL error: MapRegisters returns %0x.\n");
    CloseHandles();
    return E_FAIL;
  }
  registerAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(reply.viewAddress));
  // The interrupt event handle travels as the record's 32-bit argument; the reply record is
  // reused, and its revision becomes the board configuration.
  if (!SendControl(device, kestrel::ConnectInterrupt, static_cast<uint32_t>(interruptEvent), sizeof reply, &reply)) {
    ReportFailure("XKESTREL error: Connect interrupt returns %0x.\n");
    // The register view goes with the handle.
    CloseHandles();
    registerAddress = nullptr;
    return E_FAIL;
  }
  // Both events are reset after connecting, so an earlier signal is not taken for an interrupt or
  // a stop request.
  os::ResetEvent(interruptEvent);
  os::ResetEvent(stopEvent);
  configuration = reply.revision;
  return S_OK;
}

void Board::StopInterruptThread() {
  if (thread == os::kInvalidHandle) return;
  os::SetEvent(stopEvent);
  os::WaitForSingleObject(thread, kTeardownWaitMs);
}

void Board::SetHandler(InterruptHandler newHandler) {
  handlerLock.Enter();
  handler = newHandler;
  handlerLock.Leave();
}

// A handler that returns a negative value or throws is dropped while the lock is held, so it is
// never called again; SetHandler blocks until a running call has finished.
void Board::CallHandler() {
  handlerLock.Enter();
  if (handler != nullptr) {
    try {
      if (handler(0, 0) < 0) handler = nullptr;
    } catch (...) {
      handler = nullptr;
    }
  }
  handlerLock.Leave();
}

}  // namespace xkestrel
