/*
 * Keeps one process-wide registry of device objects and device interfaces, and routes requests
 * through driver dispatch tables. OpenDevice resolves an enabled interface link to its physical
 * device, climbs to the top of that device's stack and sends create there. Closing the handle
 * later sends cleanup and then close to the stack. The registry lock guards devices, stack links
 * and interfaces, while a separate completion lock and condition variable carry the completed
 * flags that waiters recheck.
 */
#include "platform/kernel/Device.h"

#include <strings.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kernel/Queue.h"

namespace kernel {
namespace {

struct InterfaceEntry {
  Guid guid;
  std::string link;
  DeviceObject* physicalDevice;
  bool enabled = false;
};

// The I/O manager's books. Allocated once and kept for the life of the process:
// device objects may be referenced by handles until the very end.
struct IoManager {
  std::mutex lock;
  std::vector<std::unique_ptr<DeviceObject>> devices;
  std::vector<InterfaceEntry> interfaces;
  std::mutex completionLock;
  std::condition_variable completion;
};

// Created on first use (function-local statics are initialized once, even across threads) and
// never destroyed.
IoManager& Io() {
  static IoManager* io = new IoManager;
  return *io;
}

// Case-insensitive equality where the lengths must match first, so "PCI" equals "pci" but not
// "pci2".
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

void DeviceObject::Free::operator()(void* p) const { std::free(p); }

// Status and information are stored and the queue link is cleared before the queue is told, so the
// queue sees a request already detached from it.
void CompleteRequest(Request* request, NTSTATUS status, uintptr_t information) {
  Queue* queue = request->queue;
  request->status = status;
  request->information = information;
  request->queue = nullptr;
  if (queue) queue->Finished(request);
  IoManager& io = Io();
  std::lock_guard guard(io.completionLock);
  // Set under the completion lock so a waiter cannot test the flag and then miss this
  // notification.
  request->completed = true;
  io.completion.notify_all();
}

NTSTATUS CallDriver(DeviceObject* device, Request* request) {
  if (device->Deleted()) {
    CompleteRequest(request, kStatusDeletePending, 0);
    return kStatusDeletePending;
  }
  DispatchRoutine routine = nullptr;
  if (device->driver) routine = device->driver->majorFunction[static_cast<size_t>(request->major)];
  if (routine == nullptr) {
    // A physical device without a driver of its own passes requests through
    // unchanged; nobody else handles them.
    const NTSTATUS status = device->driver ? kStatusInvalidDeviceRequest : kStatusNotSupported;
    CompleteRequest(request, status, 0);
    return status;
  }
  return routine(device, request);
}

// The dispatch routine's return value is ignored: a routine that returns pending is waited for
// until someone completes the request. The request must start with completed false, as MakeRequest
// gives it.
NTSTATUS CallDriverAndWait(DeviceObject* device, Request* request) {
  CallDriver(device, request);
  IoManager& io = Io();
  std::unique_lock guard(io.completionLock);
  io.completion.wait(guard, [&] { return request->completed; });
  return request->status;
}

NTSTATUS CreateDevice(DriverObject* driver, size_t extensionSize, const char* name, uint32_t type,
                      DeviceObject** device) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  if (name != nullptr) {
    for (const auto& d : io.devices) {
      // Deleted devices are skipped, so a deleted device's name can be taken again.
      if (!d->deleted_ && SameText(d->name, name)) return kStatusObjectNameCollision;
    }
  }
  auto created = std::make_unique<DeviceObject>();
  created->driver = driver;
  created->name = name ? name : "";
  created->type = type;
  if (extensionSize > 0) {
    created->extension_.reset(std::calloc(1, extensionSize));
    if (!created->extension_) return kStatusInsufficientResources;
  }
  *device = created.get();
  io.devices.push_back(std::move(created));
  return kStatusSuccess;
}

void DeleteDevice(DeviceObject* device) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  // The object stays in the registry, so pointers and handles to it stay valid; only its extension
  // memory is freed.
  device->deleted_ = true;
  device->extension_.reset();
}

DeviceObject* AttachDeviceToStack(DeviceObject* device, DeviceObject* target) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  DeviceObject* top = target;
  while (top->attachedBy) top = top->attachedBy;
  top->attachedBy = device;
  device->attachedTo = top;
  return top;
}

void DetachDevice(DeviceObject* lower) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  if (lower->attachedBy) lower->attachedBy->attachedTo = nullptr;
  lower->attachedBy = nullptr;
}

DeviceObject* TopOfStack(DeviceObject* device) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  while (device->attachedBy) device = device->attachedBy;
  return device;
}

NTSTATUS RegisterDeviceInterface(DeviceObject* physicalDevice, const Guid& guid, std::string* symbolicLink) {
  if (physicalDevice->slot < 0) return kStatusInvalidParameter;
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  for (const InterfaceEntry& e : io.interfaces) {
    // Registering the same identifier twice on one device gives back the first link instead of
    // adding an entry.
    if (e.physicalDevice == physicalDevice && e.guid == guid) {
      *symbolicLink = e.link;
      return kStatusSuccess;
    }
  }
  *symbolicLink = "\\\\?\\pci#slot_" + std::to_string(physicalDevice->slot) + "#" + FormatGuid(guid);
  io.interfaces.push_back({guid, *symbolicLink, physicalDevice, false});
  return kStatusSuccess;
}

NTSTATUS SetDeviceInterfaceState(const std::string& symbolicLink, bool enable) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  for (InterfaceEntry& e : io.interfaces) {
    if (SameText(e.link, symbolicLink)) {
      e.enabled = enable;
      return kStatusSuccess;
    }
  }
  return kStatusObjectNameNotFound;
}

std::vector<std::string> EnabledDeviceInterfaces(const Guid& guid) {
  IoManager& io = Io();
  std::lock_guard guard(io.lock);
  std::vector<std::string> links;
  for (const InterfaceEntry& e : io.interfaces) {
    if (e.enabled && e.guid == guid && !e.physicalDevice->Deleted()) links.push_back(e.link);
  }
  return links;
}

Request MakeRequest(Major major, FileObject* file) {
  Request request;
  request.major = major;
  request.process = &CurrentProcess();
  request.file = file;
  return request;
}

void FileObject::OnHandleClosed() {
  DeviceObject* top = TopOfStack(device_);
  Request cleanup = MakeRequest(Major::Cleanup, this);
  // Cleanup completes before close is sent, and both go to the present top of the stack.
  CallDriverAndWait(top, &cleanup);
  Request close = MakeRequest(Major::Close, this);
  CallDriverAndWait(top, &close);
}

NTSTATUS OpenDevice(const std::string& path, Handle* handle) {
  DeviceObject* physical = nullptr;
  {
    IoManager& io = Io();
    std::lock_guard guard(io.lock);
    for (const InterfaceEntry& e : io.interfaces) {
      // The loop does not stop at a match, so among several matching entries the last registered
      // one is used.
      if (e.enabled && SameText(e.link, path) && !e.physicalDevice->Deleted()) physical = e.physicalDevice;
    }
  }
  if (physical == nullptr) return kStatusObjectNameNotFound;
  // Called after the registry lock is released above, because TopOfStack takes the same
  // non-recursive mutex.
  DeviceObject* top = TopOfStack(physical);
  auto file = std::make_shared<FileObject>(top);
  Request create = MakeRequest(Major::Create, file.get());
  const NTSTATUS status = CallDriverAndWait(top, &create);
  // On a failed create the file object is dropped with the shared pointer and no handle is
  // inserted.
  if (!NtSuccess(status)) return status;
  *handle = CurrentProcess().Insert(std::move(file));
  return kStatusSuccess;
}

}  // namespace kernel
