#pragma once
// Drivers, device objects and their stacks, requests, device interfaces and
// file objects: the I/O manager of the kernel stand-in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Guid.h"
#include "platform/kernel/Objects.h"
#include "platform/kernel/Status.h"

namespace kernel {

class DeviceObject;
class FileObject;
class Queue;

enum class Major : uint8_t { Create, Close, Cleanup, Read, Write, DeviceControl, SystemControl, Pnp, Count };
enum class PnpMinor : uint8_t { None, StartDevice, StopDevice, RemoveDevice };

enum class ResourceKind : uint8_t { Memory, Port, Interrupt };
struct ResourceDescriptor {
  ResourceKind kind;
  uint64_t start = 0;    // memory and port: physical or port address
  uint32_t length = 0;
  uint32_t level = 0;    // interrupt: the line
  uint32_t vector = 0;   // interrupt: translated vector
  bool shared = false;   // interrupt: the line may be shared
};
using ResourceList = std::vector<ResourceDescriptor>;

// One request. The issuer owns it; it lives until it is completed.
struct Request {
  Major major = Major::Create;
  PnpMinor minor = PnpMinor::None;
  Process* process = nullptr;  // the requesting process
  FileObject* file = nullptr;  // null for plug-and-play requests
  uint32_t controlCode = 0;
  // Buffered transfer: the input is copied in, `information` bytes are copied out.
  void* systemBuffer = nullptr;
  uint32_t inputLength = 0;
  uint32_t outputLength = 0;
  // Direct transfer: the caller's second buffer, locked for the request.
  void* userBuffer = nullptr;
  uint32_t userLength = 0;
  // Read and write.
  uint32_t length = 0;
  // Start device.
  const ResourceList* resources = nullptr;
  const ResourceList* translatedResources = nullptr;

  NTSTATUS status = kStatusPending;
  uintptr_t information = 0;

  // Kept by the I/O manager and the queues.
  bool completed = false;
  bool cancelled = false;
  Queue* queue = nullptr;
};

// Completes a request; the issuer wakes. The request must not be touched after.
void CompleteRequest(Request* request, NTSTATUS status, uintptr_t information);
// Hands a request to the driver of a device; returns what the dispatch routine returned.
NTSTATUS CallDriver(DeviceObject* device, Request* request);
// CallDriver, then waits for the completion; returns the final status.
NTSTATUS CallDriverAndWait(DeviceObject* device, Request* request);

using DispatchRoutine = NTSTATUS (*)(DeviceObject* device, Request* request);

class DriverObject {
 public:
  using AddDeviceRoutine = NTSTATUS (*)(DriverObject* driver, DeviceObject* physicalDevice);
  using UnloadRoutine = void (*)(DriverObject* driver);

  AddDeviceRoutine addDevice = nullptr;
  UnloadRoutine unload = nullptr;
  DispatchRoutine majorFunction[static_cast<size_t>(Major::Count)] = {};
};

// Every driver module exports its entry point under this name.
using DriverEntryRoutine = NTSTATUS (*)(DriverObject* driver, const char* registryPath);
inline constexpr char kDriverEntryName[] = "DriverEntry";

inline constexpr uint32_t kDeviceTypeUnknown = 0x22;
inline constexpr uint32_t kDeviceBufferedIo = 0x4;

class DeviceObject {
 public:
  DriverObject* driver = nullptr;  // null for a bus's physical device
  std::string name;
  uint32_t type = kDeviceTypeUnknown;
  uint32_t flags = 0;
  DeviceObject* attachedTo = nullptr;  // the next lower device
  DeviceObject* attachedBy = nullptr;  // the next upper device

  void* Extension() { return extension_.get(); }
  bool Deleted() const { return deleted_; }
  // The bus slot a physical device stands for; -1 for functional devices.
  int slot = -1;

 private:
  friend NTSTATUS CreateDevice(DriverObject*, size_t, const char*, uint32_t, DeviceObject**);
  friend void DeleteDevice(DeviceObject*);
  struct Free {
    void operator()(void* p) const;
  };
  std::unique_ptr<void, Free> extension_;
  bool deleted_ = false;
};

// Creates a device with a zeroed extension; name may be null. Fails with
// kStatusObjectNameCollision for a name in use.
NTSTATUS CreateDevice(DriverObject* driver, size_t extensionSize, const char* name, uint32_t type,
                      DeviceObject** device);
// Marks a device deleted; its name is free again. Requests to it fail.
void DeleteDevice(DeviceObject* device);
// Attaches `device` on top of the stack that holds `target`; returns the device
// attached to (the old top).
DeviceObject* AttachDeviceToStack(DeviceObject* device, DeviceObject* target);
void DetachDevice(DeviceObject* lower);
DeviceObject* TopOfStack(DeviceObject* device);

// Device interfaces: registered on a physical device, enabled while the device
// works; user mode finds enabled ones by identifier in registration order.
NTSTATUS RegisterDeviceInterface(DeviceObject* physicalDevice, const Guid& guid, std::string* symbolicLink);
NTSTATUS SetDeviceInterfaceState(const std::string& symbolicLink, bool enable);
std::vector<std::string> EnabledDeviceInterfaces(const Guid& guid);

// An open device: what a handle to a device refers to.
class FileObject final : public Object {
 public:
  explicit FileObject(DeviceObject* device) : device_(device) {}
  const char* TypeName() const override { return "File"; }
  DeviceObject* Device() const { return device_; }
  void* context = nullptr;  // the driver's per-handle context
  void OnHandleClosed() override;

 private:
  DeviceObject* device_;
};

// Opens the device behind an enabled interface path (compared without regard
// to case) in the current process: sends create; on success inserts a handle.
NTSTATUS OpenDevice(const std::string& path, Handle* handle);

// Builds a request of the current process for a file object.
Request MakeRequest(Major major, FileObject* file);

}  // namespace kernel
