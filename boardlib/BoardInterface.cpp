/*
 * Looks up the present interfaces of the board's class through the device-setup module, which is
 * loaded and bound by name for the time of a single call. OpenBoardInterface parses the interface
 * GUID and gets the device info set. It then asks MemberPath for member n's path, written into a
 * 1024-byte aligned stack buffer, and opens that path for reading and writing with shared read and
 * write. The set is destroyed only when its destroy function was bound, and the module is freed
 * when DeviceSetup goes out of scope.
 */
#include "boardlib/BoardInterface.h"

#include <array>

#include "driver/KestrelIo.h"
#include "platform/os/DeviceSetup.h"
#include "platform/os/Devices.h"
#include "platform/os/Errors.h"
#include "platform/os/Modules.h"

namespace xkestrel {
namespace {

// Upper limit on the detail record; an interface whose path needs more makes MemberPath fail with
// the insufficient-buffer error.
constexpr uint32_t kDetailBufferSize = 1024;

// The device-setup calls, bound by name for the time of one look-up.
class DeviceSetup {
 public:
  // If the load fails, every function pointer stays null and Bound() is false.
  DeviceSetup() : module_(os::LoadModule(os::kDeviceSetupModule)) {
    if (module_ == nullptr) return;
    getClassDevs = reinterpret_cast<os::GetClassDevsFn>(os::GetExport(module_, os::kGetClassDevsName));
    enumInterfaces =
        reinterpret_cast<os::EnumDeviceInterfacesFn>(os::GetExport(module_, os::kEnumDeviceInterfacesName));
    getDetail =
        reinterpret_cast<os::GetDeviceInterfaceDetailFn>(os::GetExport(module_, os::kGetDeviceInterfaceDetailName));
    destroy = reinterpret_cast<os::DestroyDeviceInfoListFn>(os::GetExport(module_, os::kDestroyDeviceInfoListName));
  }
  ~DeviceSetup() {
    if (module_ != nullptr) os::FreeModule(module_);
  }
  DeviceSetup(const DeviceSetup&) = delete;
  DeviceSetup& operator=(const DeviceSetup&) = delete;

  // destroy is left out of this check, since finding and opening the board do not need it.
  bool Bound() const { return getClassDevs && enumInterfaces && getDetail; }

  os::GetClassDevsFn getClassDevs = nullptr;
  os::EnumDeviceInterfacesFn enumInterfaces = nullptr;
  os::GetDeviceInterfaceDetailFn getDetail = nullptr;
  os::DestroyDeviceInfoListFn destroy = nullptr;  // not needed to find the board; the set is freed when it is there

 private:
  os::ModuleHandle module_;
};

// The path of member n of the set into `detail`, or false.
bool MemberPath(const DeviceSetup& setup, os::DeviceInfoSet set, const kernel::Guid& guid, uint32_t n,
                os::DeviceInterfaceDetail* detail) {
  // The record's first field carries its own size.
  os::DeviceInterfaceData data{sizeof data, {}, 0, 0};
  if (!setup.enumInterfaces(set, nullptr, &guid, n, &data)) return false;
  uint32_t required = 0;
  // This first call passes no buffer and only asks for the required size; it is expected to fail
  // with insufficient buffer, so success or any other error ends the look-up.
  if (setup.getDetail(set, &data, nullptr, 0, &required, nullptr)) return false;
  if (os::GetLastError() != os::kErrorInsufficientBuffer) return false;
  if (required > kDetailBufferSize) {
    os::SetLastError(os::kErrorInsufficientBuffer);
    return false;
  }
  // size holds the size of the header structure, not the 1024 bytes; the buffer length goes in as
  // its own argument.
  detail->size = sizeof(os::DeviceInterfaceDetail);
  return setup.getDetail(set, &data, detail, kDetailBufferSize, nullptr, nullptr) != 0;
}

}  // namespace

OpenedInterface OpenBoardInterface(uint32_t n) {
  OpenedInterface opened;
  const DeviceSetup setup;
  if (!setup.Bound()) {
    opened.error = os::kErrorProcNotFound;
    return opened;
  }
  // Dereferenced without a check, so kInterfaceGuid must parse.
  const kernel::Guid guid = *kernel::ParseGuid(kestrel::kInterfaceGuid);
  const os::DeviceInfoSet set =
      setup.getClassDevs(&guid, nullptr, nullptr, os::kGetClassDevsPresent | os::kGetClassDevsDeviceInterface);
  if (set == os::kInvalidDeviceInfoSet) {
    opened.error = os::GetLastError();
    return opened;
  }
  // Aligned so the reinterpret_cast below yields a properly aligned detail record.
  alignas(os::DeviceInterfaceDetail) std::array<char, kDetailBufferSize> buffer{};
  auto* detail = reinterpret_cast<os::DeviceInterfaceDetail*>(buffer.data());
  if (MemberPath(setup, set, guid, n, detail)) {
    opened.device = os::CreateFile(detail->devicePath, os::kGenericRead | os::kGenericWrite,
                                   os::kFileShareRead | os::kFileShareWrite, os::kOpenExisting,
                                   os::kFileAttributeNormal);
  }
  // When a path was found, this is the error left by CreateFile; otherwise it is the look-up's own
  // error. It is read before destroy can change it.
  opened.error = os::GetLastError();
  if (setup.destroy) setup.destroy(set);
  return opened;
}

}  // namespace xkestrel
