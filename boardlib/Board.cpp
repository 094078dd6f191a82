#include "boardlib/Board.h"

#include <new>

#include "boardlib/BoardInterface.h"
#include "boardlib/DriverRequests.h"
#include "boardlib/InterruptThread.h"
#include "common/Status.h"

namespace xkestrel {
namespace {

constexpr uint32_t kTeardownWaitMs = 5000;

void Close(os::Handle* handle) {
  if (*handle != os::kInvalidHandle) os::CloseHandle(*handle);
  *handle = os::kInvalidHandle;
}

}  // namespace

Board::Board(uint32_t number) : m_number(number) {}

Board::~Board() {
  if (m_hDevice != os::kInvalidHandle && m_registerAddress != nullptr) {
    kestrel::ControlRecord reply;
    if (SendControl(m_hDevice, kestrel::UnmapRegisters, 0, kestrel::kControlRecordShort, &reply)) {
      m_registerAddress = nullptr;
    } else {
      ReportFailure("XKESTREL error: UnmapRegisters returns %0x.\n");
    }
  }
  Close(&m_hThread);
  CloseHandles();
}

void Board::CloseHandles() {
  Close(&m_hDevice);
  Close(&m_hInterruptEvent);
  Close(&m_hStopEvent);
}

int32_t Board::Open(const std::shared_ptr<Board>& self) {
  Board& b = *self;
  b.m_hDevice = OpenBoardInterface(b.m_number).device;
  b.m_hInterruptEvent = os::CreateEvent(false, false);
  b.m_hStopEvent = os::CreateEvent(false, false);
  if (!b.IsOpen() || b.m_hInterruptEvent == os::kInvalidHandle || b.m_hStopEvent == os::kInvalidHandle) {
    b.CloseHandles();
    return E_FAIL;
  }
  if (b.MapAndConnect() != S_OK) return E_FAIL;
  auto* start = new (std::nothrow) InterruptThreadStart{b.m_number, b.m_hInterruptEvent, b.m_hStopEvent, self};
  b.m_hThread = start ? StartInterruptThread(start) : os::kInvalidHandle;
  if (b.m_hThread == os::kInvalidHandle) {
    // No thread, no interrupts: a board without one is not usable as opened.
    kestrel::ControlRecord reply;
    SendControl(b.m_hDevice, kestrel::DisconnectInterrupt, 0, kestrel::kControlRecordShort, &reply);
    // The register view goes with the handle.
    b.CloseHandles();
    b.m_registerAddress = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

int32_t Board::MapAndConnect() {
  kestrel::ControlRecord reply;
  if (!SendControl(m_hDevice, kestrel::MapRegisters, 0, sizeof reply, &reply)) {
    ReportFailure("XKESTREL error: MapRegisters returns %0x.\n");
    CloseHandles();
    return E_FAIL;
  }
  m_registerAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(reply.viewAddress));
  if (!SendControl(m_hDevice, kestrel::ConnectInterrupt, static_cast<uint32_t>(m_hInterruptEvent), sizeof reply,
                   &reply)) {
    ReportFailure("XKESTREL error: Connect interrupt returns %0x.\n");
    // The register view goes with the handle.
    CloseHandles();
    m_registerAddress = nullptr;
    return E_FAIL;
  }
  os::ResetEvent(m_hInterruptEvent);
  os::ResetEvent(m_hStopEvent);
  m_configuration = reply.revision;
  return S_OK;
}

void Board::StopInterruptThread() {
  if (m_hThread == os::kInvalidHandle) return;
  os::SetEvent(m_hStopEvent);
  os::WaitForSingleObject(m_hThread, kTeardownWaitMs);
}

void Board::SetHandler(InterruptHandler handler) {
  m_handlerLock.Enter();
  m_handler = handler;
  m_handlerLock.Leave();
}

void Board::CallHandler() {
  m_handlerLock.Enter();
  if (m_handler != nullptr) {
    try {
      if (m_handler(0, 0) < 0) m_handler = nullptr;
    } catch (...) {
      m_handler = nullptr;
    }
  }
  m_handlerLock.Leave();
}

}  // namespace xkestrel
