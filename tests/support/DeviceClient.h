#pragma once
// A client of a device interface, as user programs reach one: the three
// device-setup calls resolved by name from the setup module, then a handle
// opened on the path of the n-th present instance.

#include <cstdint>
#include <string>

#include "platform/os/Sync.h"

namespace testing_support {

// The path of present interface instance n of `interfaceGuid` (registry form),
// or "" when there is none. Checks the size query's error 122 on the way.
std::string InterfacePath(const char* interfaceGuid, uint32_t n);

// Opens instance n for reading and writing; kInvalidHandle when it fails.
os::Handle OpenInterface(const char* interfaceGuid, uint32_t n);

}  // namespace testing_support
