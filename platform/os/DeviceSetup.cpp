// The device-setup module. Exported under the platform's names; see DeviceSetup.h.
#include "platform/os/DeviceSetup.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/Device.h"
#include "platform/kernel/Pnp.h"
#include "platform/os/Errors.h"

namespace {

// The object behind a DeviceInfoSet: the requested class and the interface paths listed at
// creation; devices that arrive or leave later do not change it.
struct InfoSet {
  kernel::Guid interfaceClass;
  std::vector<std::string> paths;  // a snapshot, in the platform's order
};

// Bytes before the path in a detail record, 4 here since a char array follows the uint32_t; a
// 20-character path needs 4 + 20 + 1 = 25 bytes.
constexpr uint32_t kDetailHeader = offsetof(os::DeviceInterfaceDetail, devicePath);

InfoSet* SetOf(os::DeviceInfoSet set) {
  // Null and the invalid sentinel are refused; any other value is taken to be a set made by
  // SetupDiGetClassDevsA.
  if (set == nullptr || set == os::kInvalidDeviceInfoSet) return nullptr;
  return static_cast<InfoSet*>(set);
}

// Returns 0, the exports' failure value, so callers can write return Fail(...).
int Fail(uint32_t error) {
  os::SetLastError(error);
  return 0;
}

}  // namespace

#define DEVSETUP_EXPORT extern "C" __attribute__((visibility("default")))

DEVSETUP_EXPORT os::DeviceInfoSet SetupDiGetClassDevsA(const kernel::Guid* interfaceClass, const char*, void*,
                                                       uint32_t flags) {
  // Only interface enumeration is supported; the present flag is neither required nor checked.
  if (interfaceClass == nullptr || (flags & os::kGetClassDevsDeviceInterface) == 0) {
    os::SetLastError(os::kErrorInvalidParameter);
    return os::kInvalidDeviceInfoSet;
  }
  // A machine that refused to boot has no devices; kernel::BootRefusal() says why.
  if (!kernel::EnsureBooted()) {
    os::SetLastError(os::kErrorNotReady);
    return os::kInvalidDeviceInfoSet;
  }
  // Interfaces are listed while enabled, which is while their device is present.
  return new InfoSet{*interfaceClass, kernel::EnabledDeviceInterfaces(*interfaceClass)};
}

DEVSETUP_EXPORT int SetupDiEnumDeviceInterfaces(os::DeviceInfoSet set, void*, const kernel::Guid* interfaceClass,
                                                uint32_t memberIndex, os::DeviceInterfaceData* data) {
  InfoSet* info = SetOf(set);
  if (info == nullptr) return Fail(os::kErrorInvalidHandle);
  if (interfaceClass == nullptr || data == nullptr || data->size != sizeof(os::DeviceInterfaceData)) {
    return Fail(os::kErrorInvalidParameter);
  }
  // A class other than the set's is reported like an index past the end, as no more items.
  if (!(*interfaceClass == info->interfaceClass) || memberIndex >= info->paths.size()) {
    return Fail(os::kErrorNoMoreItems);
  }
  data->interfaceClass = info->interfaceClass;
  data->flags = 1;  // active
  // Index plus one, so a zero marks data never filled in; the detail call subtracts one to find
  // the path.
  data->reserved = memberIndex + 1;
  return 1;
}

DEVSETUP_EXPORT int SetupDiGetDeviceInterfaceDetailA(os::DeviceInfoSet set, os::DeviceInterfaceData* data,
                                                     os::DeviceInterfaceDetail* detail, uint32_t detailSize,
                                                     uint32_t* requiredSize, void*) {
  InfoSet* info = SetOf(set);
  if (info == nullptr) return Fail(os::kErrorInvalidHandle);
  if (data == nullptr || data->reserved == 0 || data->reserved > info->paths.size()) {
    return Fail(os::kErrorInvalidParameter);
  }
  const std::string& path = info->paths[data->reserved - 1];
  const uint32_t needed = kDetailHeader + static_cast<uint32_t>(path.size()) + 1;
  if (requiredSize) *requiredSize = needed;
  // A null buffer with size 0 is the size query; a null buffer with a nonzero size is a bad
  // buffer.
  if (detail == nullptr) return Fail(detailSize == 0 ? os::kErrorInsufficientBuffer : os::kErrorInvalidUserBuffer);
  // The size field must hold the fixed struct size, not the buffer length.
  if (detail->size != sizeof(os::DeviceInterfaceDetail)) return Fail(os::kErrorInvalidUserBuffer);
  if (detailSize < needed) return Fail(os::kErrorInsufficientBuffer);
  // Copies the terminating NUL too; the check against needed guarantees room for it.
  std::memcpy(detail->devicePath, path.c_str(), path.size() + 1);
  return 1;
}

DEVSETUP_EXPORT int SetupDiDestroyDeviceInfoList(os::DeviceInfoSet set) {
  InfoSet* info = SetOf(set);
  if (info == nullptr) return Fail(os::kErrorInvalidHandle);
  delete info;
  return 1;
}
