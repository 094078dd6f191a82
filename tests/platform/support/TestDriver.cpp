// A minimal driver for the platform tests: one sequential queue, an interrupt
// with a DPC, a kernel mapping of BAR0, and the interface of TestDriver.h.
#include "tests/platform/support/TestDriver.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/DeviceMemory.h"
#include "platform/kernel/Device.h"
#include "platform/kernel/Interrupt.h"
#include "platform/kernel/Memory.h"
#include "platform/kernel/Queue.h"

namespace {

using namespace kernel;
using namespace testing_support;

// Per-device state, built by placement new in the device object's extension storage; its
// destructor is called by hand before the device is deleted.
struct Extension {
  DeviceObject* self = nullptr;
  DeviceObject* lower = nullptr;
  std::string link;
  Queue queue;
  InterruptConnection* interrupt = nullptr;
  Dpc dpc;
  void* memory = nullptr;
  uint32_t memoryLength = 0;
  uintptr_t port = 0;
  std::atomic<uint32_t> isrCalls{0};
  std::atomic<uint32_t> dpcCalls{0};
  // While set through kGate, this makes the DPC spin, so a test can keep a DPC running on its
  // processor.
  std::atomic<bool> gate{false};
  std::mutex lock;
  // held is the request the queue passed to ServeQueued and that has not yet been completed. order
  // records the first input word of each request served, in serving order; both are guarded by
  // lock.
  Request* held = nullptr;
  std::vector<uint32_t> order;

  Extension();
};

void ServeQueued(Request* request, void* context);
// The queue calls ServeQueued with this extension as its context.
Extension::Extension() : queue(ServeQueued, this) {}

Extension* Ext(DeviceObject* device) { return static_cast<Extension*>(device->Extension()); }

bool Isr(void* context) {
  auto* ext = static_cast<Extension*>(context);
  const uint32_t status = io::ReadPort32(ext->port);
  // Bit 0 of the status port clear means the interrupt is not this device's, and false is
  // returned. Otherwise the routine writes 1 to the port, counts the call and passes the whole
  // status word to the DPC as its first argument.
  if ((status & 1) == 0) return false;
  io::WritePort32(ext->port, 1);
  ext->isrCalls++;
  ext->dpc.Insert(status, 0);
  return true;
}

void DpcRoutine(Dpc*, void* context, uintptr_t, uintptr_t) {
  auto* ext = static_cast<Extension*>(context);
  // With gate set, the DPC keeps its processor until a kGate request with any word other than 1
  // clears it.
  ext->dpcCalls++;
  while (ext->gate.load()) std::this_thread::yield();
}

void ServeQueued(Request* request, void* context) {
  auto* ext = static_cast<Extension*>(context);
  uint32_t tag = 0;
  // A request with fewer than 4 input bytes is recorded with tag 0; the request stays pending in
  // held until Release completes it.
  if (request->inputLength >= 4) std::memcpy(&tag, request->systemBuffer, 4);
  std::lock_guard guard(ext->lock);
  ext->order.push_back(tag);
  ext->held = request;
}

void Release(Extension* ext) {
  // Takes held out under the lock but completes it only after unlocking, so completion never runs
  // with the lock held; with nothing held it does nothing.
  ext->lock.lock();
  Request* held = ext->held;
  ext->held = nullptr;
  ext->lock.unlock();
  if (held) CompleteRequest(held, kStatusSuccess, 0);
}

NTSTATUS Complete(Request* request, NTSTATUS status, uintptr_t information = 0) {
  CompleteRequest(request, status, information);
  return status;
}

NTSTATUS DeviceControl(DeviceObject* device, Request* request) {
  Extension* ext = Ext(device);
  uint32_t word = 0;
  // The first 4 input bytes, if present, are the argument word for kFailWith, kFillDirect and
  // kGate; otherwise the word is 0.
  if (request->inputLength >= 4) std::memcpy(&word, request->systemBuffer, 4);
  switch (request->controlCode) {
    case kEcho:
      return Complete(request, kStatusSuccess, request->inputLength);
    case kFailWith:
      return Complete(request, static_cast<NTSTATUS>(word));
    case kHold:
      // Returns the queue's status without completing the request, which is completed later by
      // kRelease or cancelled at cleanup.
      return ext->queue.Submit(request);
    case kRelease:
      Release(ext);
      return Complete(request, kStatusSuccess);
    case kStats: {
      std::lock_guard guard(ext->lock);
      // The output is 32-bit words: ISR calls, DPC calls, the queue's waiting count, then the
      // recorded tags, cut to the output length. An 8-byte buffer gets only the two call counts.
      std::vector<uint32_t> stats{ext->isrCalls.load(), ext->dpcCalls.load(),
                                  static_cast<uint32_t>(ext->queue.Waiting())};
      stats.insert(stats.end(), ext->order.begin(), ext->order.end());
      const size_t bytes = std::min<size_t>(stats.size() * 4, request->outputLength);
      std::memcpy(request->systemBuffer, stats.data(), bytes);
      return Complete(request, kStatusSuccess, bytes);
    }
    case kFillDirect:
      // Fills the whole user buffer with the word's low byte, so word 0x1AB fills it with 0xAB,
      // and reports the buffer's length.
      std::memset(request->userBuffer, static_cast<int>(word & 0xFF), request->userLength);
      return Complete(request, kStatusSuccess, request->userLength);
    case kGate:
      // Only word 1 sets the gate; any other value clears it.
      ext->gate = word == 1;
      return Complete(request, kStatusSuccess);
    default:
      return Complete(request, kStatusInvalidParameter);
  }
}

NTSTATUS Cleanup(DeviceObject* device, Request* request) {
  // Cancels the waiting requests that belong to the file being cleaned up.
  Ext(device)->queue.CancelWaiting(request->file);
  return Complete(request, kStatusSuccess);
}

NTSTATUS Succeed(DeviceObject*, Request* request) { return Complete(request, kStatusSuccess); }

void Release(DeviceObject* device) {
  Extension* ext = Ext(device);
  SetDeviceInterfaceState(ext->link, false);
  // The interface is disabled and the interrupt disconnected before queued DPCs are flushed, so
  // the ISR can add no DPC during the flush. Unmapping comes last, after both no longer run.
  DisconnectInterrupt(ext->interrupt);
  ext->interrupt = nullptr;
  FlushQueuedDpcs();
  UnmapIoSpace(ext->memory, ext->memoryLength);
  ext->memory = nullptr;
}

NTSTATUS Start(DeviceObject* device, const ResourceList& resources) {
  Extension* ext = Ext(device);
  // The first pass maps only the first memory range and records the port. Interrupts are connected
  // in a second pass, so the ISR finds the port set whatever the order of the resources.
  for (const ResourceDescriptor& r : resources) {
    if (r.kind == ResourceKind::Memory && ext->memory == nullptr) {
      ext->memory = MapIoSpace(r.start, r.length);
      ext->memoryLength = r.length;
      if (ext->memory == nullptr) return kStatusInsufficientResources;
    }
    if (r.kind == ResourceKind::Port) ext->port = static_cast<uintptr_t>(r.start);
  }
  for (const ResourceDescriptor& r : resources) {
    if (r.kind != ResourceKind::Interrupt) continue;
    const NTSTATUS status = ConnectInterrupt(r, Isr, ext, &ext->interrupt);
    if (!NtSuccess(status)) {
      // On a failed connection, Release undoes the mapping and disables the interface before the
      // status is returned.
      Release(device);
      return status;
    }
  }
  // The start succeeds or fails with the enabling of the device interface.
  return SetDeviceInterfaceState(ext->link, true);
}

NTSTATUS Pnp(DeviceObject* device, Request* request) {
  switch (request->minor) {
    case PnpMinor::StartDevice:
      // Start's status becomes the status of the completed request.
      return Complete(request, Start(device, *request->translatedResources));
    case PnpMinor::StopDevice:
      Release(device);
      return Complete(request, kStatusSuccess);
    case PnpMinor::RemoveDevice: {
      Extension* ext = Ext(device);
      Release(device);
      DetachDevice(ext->lower);
      // The extension was built with placement new, so its destructor runs by hand before
      // DeleteDevice frees its storage; Release and DetachDevice come first because they use it.
      ext->~Extension();
      DeleteDevice(device);
      return Complete(request, kStatusSuccess);
    }
    default:
      return Complete(request, kStatusNotSupported);
  }
}

NTSTATUS AddDevice(DriverObject* driver, DeviceObject* physical) {
  DeviceObject* device = nullptr;
  // Asks for extension storage the size of Extension; the object is then built in it by placement
  // new.
  NTSTATUS status = CreateDevice(driver, sizeof(Extension), nullptr, kDeviceTypeUnknown, &device);
  if (!NtSuccess(status)) return status;
  auto* ext = new (device->Extension()) Extension;
  ext->self = device;
  ext->dpc.Initialize(DpcRoutine, ext);
  status = RegisterDeviceInterface(physical, *ParseGuid(kTestInterface), &ext->link);
  // If registration fails, the device is taken apart the same way as at removal, before it joins
  // any stack.
  if (!NtSuccess(status)) {
    ext->~Extension();
    DeleteDevice(device);
    return status;
  }
  // lower keeps the device the new one was attached on top of, which DetachDevice receives at
  // removal.
  ext->lower = AttachDeviceToStack(device, physical);
  return kStatusSuccess;
}

}  // namespace

// Exported with C linkage and default visibility so that it can be found by its plain name. It
// only fills in AddDevice and the dispatch routines, ignoring its second argument; devices come
// later through AddDevice.
extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(DriverObject* driver, const char*) {
  driver->addDevice = AddDevice;
  driver->majorFunction[static_cast<size_t>(Major::Create)] = Succeed;
  driver->majorFunction[static_cast<size_t>(Major::Close)] = Succeed;
  driver->majorFunction[static_cast<size_t>(Major::Cleanup)] = Cleanup;
  driver->majorFunction[static_cast<size_t>(Major::DeviceControl)] = DeviceControl;
  driver->majorFunction[static_cast<size_t>(Major::Pnp)] = Pnp;
  return kStatusSuccess;
}
