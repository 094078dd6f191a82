#pragma once
// The device-setup library: enumeration of present device interfaces. It is a
// module of its own (kDeviceSetupModule) whose exports callers resolve by name,
// as they would on the target platform:
//   1. GetClassDevs(interface id, present | device interface) gives a set;
//   2. EnumDeviceInterfaces(set, member n) gives interface data, or fails
//      with kErrorNoMoreItems past the last member;
//   3. GetDeviceInterfaceDetail(set, data, nullptr, 0, &size) fails with
//      kErrorInsufficientBuffer and tells the size; a second call with a buffer
//      of that size gives the device path.

#include <cstdint>

#include "platform/kernel/Guid.h"

namespace os {

inline constexpr char kDeviceSetupModule[] = "libdevsetup.so";

using DeviceInfoSet = void*;
inline const DeviceInfoSet kInvalidDeviceInfoSet = reinterpret_cast<DeviceInfoSet>(~uintptr_t{0});

inline constexpr uint32_t kGetClassDevsPresent = 0x2;
inline constexpr uint32_t kGetClassDevsDeviceInterface = 0x10;
inline constexpr uint32_t kErrorInvalidUserBuffer = 1784;

struct DeviceInterfaceData {
  uint32_t size;  // the caller sets sizeof(DeviceInterfaceData)
  kernel::Guid interfaceClass;
  uint32_t flags;
  uintptr_t reserved;
};

struct DeviceInterfaceDetail {
  uint32_t size;  // the caller sets sizeof(DeviceInterfaceDetail)
  char devicePath[1];
};

using GetClassDevsFn = DeviceInfoSet (*)(const kernel::Guid* interfaceClass, const char* enumerator, void* parent,
                                         uint32_t flags);
using EnumDeviceInterfacesFn = int (*)(DeviceInfoSet set, void* deviceInfo, const kernel::Guid* interfaceClass,
                                       uint32_t memberIndex, DeviceInterfaceData* data);
using GetDeviceInterfaceDetailFn = int (*)(DeviceInfoSet set, DeviceInterfaceData* data, DeviceInterfaceDetail* detail,
                                           uint32_t detailSize, uint32_t* requiredSize, void* deviceInfo);
using DestroyDeviceInfoListFn = int (*)(DeviceInfoSet set);

inline constexpr char kGetClassDevsName[] = "SetupDiGetClassDevsA";
inline constexpr char kEnumDeviceInterfacesName[] = "SetupDiEnumDeviceInterfaces";
inline constexpr char kGetDeviceInterfaceDetailName[] = "SetupDiGetDeviceInterfaceDetailA";
inline constexpr char kDestroyDeviceInfoListName[] = "SetupDiDestroyDeviceInfoList";

}  // namespace os
