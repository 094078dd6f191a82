// The requests of ControlQueue: control commands, word reads and writes, and
// the no-op, read and write requests.
#include <cstring>
#include <new>

#include "driver/KestrelDevice.h"
#include "driver/KestrelIo.h"
#include "platform/io/DeviceMemory.h"

namespace kestrel::driver {
namespace {

void Complete(kernel::Request* request, NTSTATUS status, uintptr_t information = 0) {
  kernel::CompleteRequest(request, status, information);
}

uint32_t Word(const kernel::Request* request, size_t index) {
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(request->systemBuffer) + 4 * index, 4);
  return word;
}

void SetWord(kernel::Request* request, size_t index, uint32_t value) {
  std::memcpy(static_cast<char*>(request->systemBuffer) + 4 * index, &value, 4);
}

HandleContext& ContextOf(kernel::Request* request) { return *static_cast<HandleContext*>(request->file->context); }

// Views keep the address below 2 GB, so the record's 32-bit word carries it whole.
uint32_t Address32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Creates the handle's view of a BAR unless it has one; the BAR's low 8 bits
// are flags, not address.
NTSTATUS EnsureView(std::unique_ptr<MemoryView>& view, uint64_t bar, uint32_t length) {
  if (!view) view = CreateMemoryView(bar & ~uint64_t{0xFF}, length);
  return view ? kernel::kStatusSuccess : kernel::kStatusUnsuccessful;
}

// Moves DSPP to the page of `address`; PageLock held.
void SelectPage(KestrelDevice& d, uint32_t address) {
  d.pageBase = address & boardmap::kWindowPageMask;
  WritePort(d, DSPP, address >> boardmap::kWindowPageShift);
}

NTSTATUS Control(KestrelDevice& d, kernel::Request* request) {
  HandleContext& context = ContextOf(request);
  NTSTATUS status = kernel::kStatusSuccess;
  switch (Word(request, 0)) {
    case MapRegisters: {
      kernel::PassiveLockGuard map(d.MapLock);
      status = EnsureView(context.registerView, d.registersPhysical, boardmap::kRegisterViewSize);
      if (kernel::NtSuccess(status)) {
        SetWord(request, 1, boardmap::kRegisterViewBase);
        SetWord(request, 2, Address32(context.registerView->address));
      }
      break;
    }
    case UnmapRegisters: {
      kernel::PassiveLockGuard map(d.MapLock);
      RemoveMemoryView(context.registerView);
      break;
    }
    case MapWindow: {
      kernel::PassiveLockGuard map(d.MapLock);
      status = EnsureView(context.windowView, d.memoryWindowPhysical, boardmap::kWindowSize);
      if (!kernel::NtSuccess(status)) break;
      kernel::SpinLockGuard page(d.PageLock);
      if (d.WindowInUse == 0) {
        SelectPage(d, Word(request, 1));
        d.WindowInUse = 1;
      }
      SetWord(request, 1, d.pageBase);
      SetWord(request, 2, Address32(context.windowView->address));
      break;
    }
    case UnmapWindow: {
      kernel::PassiveLockGuard map(d.MapLock);
      {
        kernel::SpinLockGuard page(d.PageLock);
        d.WindowInUse = 0;
      }
      RemoveMemoryView(context.windowView);
      break;
    }
    case ConnectInterrupt: {
      // The handle is resolved in the requester's process before any spin lock.
      std::shared_ptr<kernel::Event> event;
      status = kernel::ReferenceObjectByHandle(*request->process, Word(request, 1), &event);
      if (!kernel::NtSuccess(status)) {
        status = kernel::kStatusInvalidHandle;
        event.reset();
      }
      kernel::SpinLockGuard guard(d.EventLock);
      d.registeredEvent.swap(event);  // the old reference drops with `event` below
      break;
    }
    case DisconnectInterrupt: {
      std::shared_ptr<kernel::Event> old;
      kernel::SpinLockGuard guard(d.EventLock);
      d.registeredEvent.swap(old);
      break;
    }
    default:
      status = kernel::kStatusInvalidDeviceRequest;
  }
  return status;
}

void ServeControl(KestrelDevice& d, kernel::Request* request) {
  if (request->inputLength < kControlRecordShort || request->outputLength < kControlRecordShort) {
    return Complete(request, kernel::kStatusBufferTooSmall);
  }
  const NTSTATUS status = Control(d, request);
  if (request->outputLength >= sizeof(ControlRecord)) {
    SetWord(request, 3, d.identity);
    SetWord(request, 4, d.revision);
  }
  Complete(request, status, request->outputLength);
}

// The words [address, address + 4n): through the register mapping when they all
// lie in the register space, else word by word through the paged window.
// Returns the status; `access(i, host address)` moves word i.
template <typename Access>
NTSTATUS WalkWords(KestrelDevice& d, uint32_t address, uint32_t count, Access access) {
  const uint64_t end = uint64_t{address} + 4 * uint64_t{count};
  if (address >= boardmap::kRegisterViewBase && end < boardmap::kRegisterViewEnd) {
    for (uint32_t i = 0; i < count; ++i) access(i, static_cast<char*>(d.registers) + (address - boardmap::kRegisterViewBase) + 4 * i);
    return kernel::kStatusSuccess;
  }
  kernel::SpinLockGuard page(d.PageLock);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = address + 4 * i;
    if (at - d.pageBase >= boardmap::kWindowSize) {
      if (d.WindowInUse) return kernel::kStatusInvalidDeviceRequest;
      SelectPage(d, at);
    }
    access(i, static_cast<char*>(d.memoryWindow) + (at - d.pageBase));
  }
  return kernel::kStatusSuccess;
}

// Word requests refuse misaligned addresses and blocks that run past the end of
// the DSP's 4 GB, rather than wrap to address 0.
bool WordBlockFits(uint32_t address, uint32_t count) {
  return address % 4 == 0 && uint64_t{address} + 4 * uint64_t{count} <= uint64_t{1} << 32;
}

void ServeReadWords(KestrelDevice& d, kernel::Request* request) {
  if (request->inputLength < sizeof(WordBlockRecord)) return Complete(request, kernel::kStatusBufferTooSmall);
  const uint32_t address = Word(request, 0), count = Word(request, 1);
  const uint64_t bytes = 4 * uint64_t{count};
  if (request->outputLength < bytes) return Complete(request, kernel::kStatusBufferTooSmall);
  if (!WordBlockFits(address, count)) return Complete(request, kernel::kStatusInvalidParameter);
  const NTSTATUS status = WalkWords(d, address, count, [&](uint32_t i, const void* at) { SetWord(request, i, io::Read32(at)); });
  Complete(request, status, static_cast<uintptr_t>(bytes));
}

void ServeWriteWords(KestrelDevice& d, kernel::Request* request) {
  if (request->inputLength < sizeof(WordBlockRecord)) return Complete(request, kernel::kStatusBufferTooSmall);
  const uint32_t address = Word(request, 0), count = Word(request, 1);
  if (request->inputLength < 12 || request->inputLength < 8 + 4 * uint64_t{count}) {
    return Complete(request, kernel::kStatusBufferTooSmall);
  }
  if (!WordBlockFits(address, count)) return Complete(request, kernel::kStatusInvalidParameter);
  const NTSTATUS status = WalkWords(d, address, count, [&](uint32_t i, void* at) { io::Write32(at, Word(request, 2 + i)); });
  Complete(request, status);
}

}  // namespace

void ServeControlQueue(kernel::Request* request, void* context) {
  KestrelDevice& d = *static_cast<KestrelDevice*>(context);
  kernel::PassiveLockGuard state(d.stateLock);
  // A stopped device has no mappings to serve from: requests fail, and the
  // client may try again once the device is started.
  if (!d.started) return Complete(request, kernel::kStatusDeviceNotReady);
  if (request->major == kernel::Major::Read || request->major == kernel::Major::Write) {
    return Complete(request, kernel::kStatusSuccess);
  }
  switch (request->controlCode) {
    case IOCTL_KESTREL_NOP_READ:
    case IOCTL_KESTREL_NOP_WRITE:
      return Complete(request, kernel::kStatusSuccess);
    case IOCTL_KESTREL_CONTROL:
      return ServeControl(d, request);
    case IOCTL_KESTREL_READ_WORDS:
      return ServeReadWords(d, request);
    case IOCTL_KESTREL_WRITE_WORDS:
      return ServeWriteWords(d, request);
    default:
      return Complete(request, kernel::kStatusInvalidParameter);
  }
}

HandleContext* OpenHandleContext(KestrelDevice& d) {
  auto* context = new (std::nothrow) HandleContext;
  if (context == nullptr) return nullptr;
  kernel::PassiveLockGuard map(d.MapLock);
  d.handles.push_back(context);
  return context;
}

void CloseHandleContext(KestrelDevice& d, HandleContext* context) {
  if (context == nullptr) return;
  RemoveHandleViews(d, *context);
  {
    kernel::PassiveLockGuard map(d.MapLock);
    std::erase(d.handles, context);
  }
  delete context;
}

void RemoveHandleViews(KestrelDevice& d, HandleContext& context) {
  kernel::PassiveLockGuard map(d.MapLock);
  RemoveMemoryView(context.registerView);
  if (context.windowView) {
    // A client that goes away holding the window must not freeze the page for everyone else.
    kernel::SpinLockGuard page(d.PageLock);
    d.WindowInUse = 0;
  }
  RemoveMemoryView(context.windowView);
}

}  // namespace kestrel::driver
