/*
 * Finds the device path of the n-th present instance of an interface class through the setup
 * module's calls, then opens a handle on it. The module is loaded and its four exports resolved
 * once, on first use, by a function-local static that lives until the process exits. The path
 * lookup is a size query that must fail with an insufficient-buffer error, then the real call into
 * a buffer of that size; problems are reported as test expectations rather than returned.
 */
#include "tests/support/DeviceClient.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/DeviceSetup.h"
#include "platform/os/Devices.h"
#include "platform/os/Errors.h"
#include "platform/os/Modules.h"

namespace testing_support {
namespace {

struct DeviceSetup {
  DeviceSetup() {
    module = os::LoadModule(os::kDeviceSetupModule);
    getClassDevs = reinterpret_cast<os::GetClassDevsFn>(os::GetExport(module, os::kGetClassDevsName));
    enumInterfaces = reinterpret_cast<os::EnumDeviceInterfacesFn>(os::GetExport(module, os::kEnumDeviceInterfacesName));
    getDetail = reinterpret_cast<os::GetDeviceInterfaceDetailFn>(os::GetExport(module, os::kGetDeviceInterfaceDetailName));
    destroy = reinterpret_cast<os::DestroyDeviceInfoListFn>(os::GetExport(module, os::kDestroyDeviceInfoListName));
  }
  os::ModuleHandle module;
  os::GetClassDevsFn getClassDevs;
  os::EnumDeviceInterfacesFn enumInterfaces;
  os::GetDeviceInterfaceDetailFn getDetail;
  os::DestroyDeviceInfoListFn destroy;
};

}  // namespace

std::string InterfacePath(const char* interfaceGuid, uint32_t n) {
  static DeviceSetup setup;
  // The GUID text is parsed on every call and the result dereferenced directly, so the text must
  // be a valid GUID.
  const kernel::Guid guid = *kernel::ParseGuid(interfaceGuid);
  os::DeviceInfoSet set =
      setup.getClassDevs(&guid, nullptr, nullptr, os::kGetClassDevsPresent | os::kGetClassDevsDeviceInterface);
  EXPECT_NE(set, os::kInvalidDeviceInfoSet);
  // The first field is set to the record's own size before the enumeration fills in the rest.
  os::DeviceInterfaceData data{sizeof data, {}, 0, 0};
  std::string path;
  if (setup.enumInterfaces(set, nullptr, &guid, n, &data)) {
    uint32_t size = 0;
    // The size query passes no buffer, so it must fail and only set `size`; the two expectations
    // check that.
    EXPECT_FALSE(setup.getDetail(set, &data, nullptr, 0, &size, nullptr));
    EXPECT_EQ(os::GetLastError(), os::kErrorInsufficientBuffer);
    std::vector<char> buffer(size);
    auto* detail = reinterpret_cast<os::DeviceInterfaceDetail*>(buffer.data());
    // The size field takes the fixed record size, not the buffer length, which goes separately as
    // `size`.
    detail->size = sizeof(os::DeviceInterfaceDetail);
    EXPECT_TRUE(setup.getDetail(set, &data, detail, size, nullptr, nullptr));
    path = detail->devicePath;
  } else {
    // Running past the last instance is the expected failure here; any other error fails the test,
    // and the path stays empty.
    EXPECT_EQ(os::GetLastError(), os::kErrorNoMoreItems);
  }
  // The set is released on both branches, even when no instance was found.
  setup.destroy(set);
  return path;
}

os::Handle OpenInterface(const char* interfaceGuid, uint32_t n) {
  return os::CreateFile(InterfacePath(interfaceGuid, n).c_str(), os::kGenericRead | os::kGenericWrite,
                        os::kFileShareRead | os::kFileShareWrite, os::kOpenExisting, os::kFileAttributeNormal);
}

}  // namespace testing_support
