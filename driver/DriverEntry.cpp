// The driver's entry point, device creation and the dispatch routines.
#include <atomic>
#include <new>
#include <string>

#include "driver/KestrelDevice.h"
#include "driver/KestrelIo.h"

namespace kestrel::driver {

// Both queues get this device as context, which the serve routines cast back.
KestrelDevice::KestrelDevice() : ControlQueue(ServeControlQueue, this), DmaQueue(ServeDmaQueue, this) {}

namespace {

// Units count the devices created, from 0.
std::atomic<uint32_t> gNextUnit{0};

// Returns the status it completed with, so a dispatch routine can complete and return in one
// statement.
NTSTATUS Complete(kernel::Request* request, NTSTATUS status, uintptr_t information = 0) {
  kernel::CompleteRequest(request, status, information);
  return status;
}

bool IsDmaCode(uint32_t code) { return code == IOCTL_KESTREL_DMA_FROM_DSP || code == IOCTL_KESTREL_DMA_TO_DSP; }
// These two sets route device-control codes; any code in neither fails in DispatchDeviceControl.
bool IsControlCode(uint32_t code) {
  return code == IOCTL_KESTREL_NOP_READ || code == IOCTL_KESTREL_NOP_WRITE || code == IOCTL_KESTREL_CONTROL ||
         code == IOCTL_KESTREL_READ_WORDS || code == IOCTL_KESTREL_WRITE_WORDS;
}

NTSTATUS DispatchCreate(kernel::DeviceObject* device, kernel::Request* request) {
  KestrelDevice& d = DeviceOf(device);
  // Held for the whole routine; once removal has begun, acquiring it fails and the request
  // completes with that status.
  kernel::RemoveLockGuard held(d.removeLock);
  if (!kernel::NtSuccess(held.Status())) return Complete(request, held.Status());
  request->file->context = OpenHandleContext(d);
  // A null context from OpenHandleContext (allocation failure) fails the open with insufficient
  // resources.
  return Complete(request, request->file->context ? kernel::kStatusSuccess : kernel::kStatusInsufficientResources);
}

NTSTATUS DispatchCleanup(kernel::DeviceObject* device, kernel::Request* request) {
  KestrelDevice& d = DeviceOf(device);
  kernel::RemoveLockGuard held(d.removeLock);
  // During removal cleanup still succeeds; Remove cancels the waiting requests itself.
  if (!kernel::NtSuccess(held.Status())) return Complete(request, kernel::kStatusSuccess);
  // Requests of this file object still waiting in either queue are cancelled.
  d.ControlQueue.CancelWaiting(request->file);
  d.DmaQueue.CancelWaiting(request->file);
  return Complete(request, kernel::kStatusSuccess);
}

NTSTATUS DispatchClose(kernel::DeviceObject* device, kernel::Request* request) {
  KestrelDevice& d = DeviceOf(device);
  // Once removal has begun, removal frees what the handle left.
  kernel::RemoveLockGuard held(d.removeLock);
  if (!kernel::NtSuccess(held.Status())) return Complete(request, kernel::kStatusSuccess);
  d.DmaQueue.CancelWaiting(request->file);
  // Views the handle left mapped go with it: none may outlive its process context.
  CloseHandleContext(d, static_cast<HandleContext*>(request->file->context));
  // Cleared so nothing later reaches the freed context through the file object.
  request->file->context = nullptr;
  return Complete(request, kernel::kStatusSuccess);
}

NTSTATUS DispatchReadWrite(kernel::DeviceObject* device, kernel::Request* request) {
  // Zero-length reads and writes complete at once, without the remove lock or the queue.
  if (request->length == 0) return Complete(request, kernel::kStatusSuccess);
  KestrelDevice& d = DeviceOf(device);
  kernel::RemoveLockGuard held(d.removeLock);
  if (!kernel::NtSuccess(held.Status())) return Complete(request, held.Status());
  // ServeControlQueue later completes reads and writes with success and no data.
  return d.ControlQueue.Submit(request);
}

NTSTATUS DispatchDeviceControl(kernel::DeviceObject* device, kernel::Request* request) {
  KestrelDevice& d = DeviceOf(device);
  kernel::RemoveLockGuard held(d.removeLock);
  if (!kernel::NtSuccess(held.Status())) return Complete(request, held.Status());
  if (IsControlCode(request->controlCode)) return d.ControlQueue.Submit(request);
  if (IsDmaCode(request->controlCode)) return d.DmaQueue.Submit(request);
  return Complete(request, kernel::kStatusInvalidParameter);
}

NTSTATUS DispatchSystemControl(kernel::DeviceObject* device, kernel::Request* request) {
  // Passed unchanged to the lower device.
  return kernel::CallDriver(DeviceOf(device).lower, request);
}

NTSTATUS Start(KestrelDevice& d, kernel::Request* request) {
  kernel::PassiveLockGuard state(d.stateLock);
  // A second start while started succeeds without touching the hardware.
  if (d.started) return Complete(request, kernel::kStatusSuccess);
  const NTSTATUS status = StartDevice(d, *request->resources, *request->translatedResources);
  // The interface is enabled only after a successful start; on failure StartDevice has already
  // released everything.
  if (kernel::NtSuccess(status)) kernel::SetDeviceInterfaceState(d.interfaceLink, true);
  return Complete(request, status);
}

void Stop(KestrelDevice& d) {
  // Disabled first, outside stateLock.
  kernel::SetDeviceInterfaceState(d.interfaceLink, false);
  kernel::PassiveLockGuard state(d.stateLock);
  if (d.started) ReleaseDevice(d);
}

NTSTATUS Remove(kernel::DeviceObject* device, kernel::Request* request) {
  KestrelDevice& d = DeviceOf(device);
  kernel::SetDeviceInterfaceState(d.interfaceLink, false);
  // No request enters from now on; those still waiting leave, the one being
  // served finishes, and only then does the device's state go away.
  d.removeLock.BeginRemove();
  // nullptr selects the waiting requests of every file; they complete with delete-pending.
  d.ControlQueue.CancelWaiting(nullptr, kernel::kStatusDeletePending);
  d.DmaQueue.CancelWaiting(nullptr, kernel::kStatusDeletePending);
  Stop(d);
  // Returns once every dispatch still holding the remove lock has left, so the handle list and the
  // extension are no longer in use.
  d.removeLock.WaitUntilReleased();
  while (!d.handles.empty()) CloseHandleContext(d, d.handles.back());
  kernel::DetachDevice(d.lower);
  // The destructor runs explicitly because AddDevice constructed the extension in place;
  // DeleteDevice then frees the storage.
  d.~KestrelDevice();
  kernel::DeleteDevice(device);
  return Complete(request, kernel::kStatusSuccess);
}

NTSTATUS DispatchPnp(kernel::DeviceObject* device, kernel::Request* request) {
  switch (request->minor) {
    case kernel::PnpMinor::StartDevice:
      return Start(DeviceOf(device), request);
    case kernel::PnpMinor::StopDevice:
      Stop(DeviceOf(device));
      return Complete(request, kernel::kStatusSuccess);
    case kernel::PnpMinor::RemoveDevice:
      return Remove(device, request);
    default:
      // Other PnP requests go down the stack unchanged.
      return kernel::CallDriver(DeviceOf(device).lower, request);
  }
}

NTSTATUS AddDevice(kernel::DriverObject* driver, kernel::DeviceObject* physical) {
  const uint32_t unit = gNextUnit.load();
  // Unit 0 gives \Device\KESTRELDevice0.
  const std::string name = "\\Device\\KESTRELDevice" + std::to_string(unit);
  kernel::DeviceObject* device = nullptr;
  NTSTATUS status = kernel::CreateDevice(driver, sizeof(KestrelDevice), name.c_str(), kernel::kDeviceTypeUnknown, &device);
  if (!kernel::NtSuccess(status)) return status;
  // The counter advances only after creation succeeds, so a failed creation does not use up a unit
  // number.
  gNextUnit++;
  device->flags |= kernel::kDeviceBufferedIo;
  // Constructed in place in the storage CreateDevice reserved with sizeof(KestrelDevice).
  auto* d = new (device->Extension()) KestrelDevice;
  d->self = device;
  d->physical = physical;
  d->unit = unit;
  // No default interrupt event is created under a name: clients always
  // register their own with ConnectInterrupt.
  status = kernel::RegisterDeviceInterface(physical, *kernel::ParseGuid(kInterfaceGuid), &d->interfaceLink);
  if (!kernel::NtSuccess(status)) {
    // Undone in reverse order, before any attachment to the stack.
    d->~KestrelDevice();
    kernel::DeleteDevice(device);
    return status;
  }
  // lower is where PnP and system-control requests that are not handled here are passed down.
  d->lower = kernel::AttachDeviceToStack(device, physical);
  return kernel::kStatusSuccess;
}

}  // namespace
}  // namespace kestrel::driver

// Fills in AddDevice and the dispatch table; Read and Write share one routine.
extern "C" __attribute__((visibility("default"))) kernel::NTSTATUS DriverEntry(kernel::DriverObject* driver, const char*) {
  using namespace kestrel::driver;
  using kernel::Major;
  driver->addDevice = AddDevice;
  driver->majorFunction[static_cast<size_t>(Major::Create)] = DispatchCreate;
  driver->majorFunction[static_cast<size_t>(Major::Close)] = DispatchClose;
  driver->majorFunction[static_cast<size_t>(Major::Cleanup)] = DispatchCleanup;
  driver->majorFunction[static_cast<size_t>(Major::Read)] = DispatchReadWrite;
  driver->majorFunction[static_cast<size_t>(Major::Write)] = DispatchReadWrite;
  driver->majorFunction[static_cast<size_t>(Major::DeviceControl)] = DispatchDeviceControl;
  driver->majorFunction[static_cast<size_t>(Major::SystemControl)] = DispatchSystemControl;
  driver->majorFunction[static_cast<size_t>(Major::Pnp)] = DispatchPnp;
  return kernel::kStatusSuccess;
}
