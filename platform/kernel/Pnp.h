#pragma once
// The plug-and-play manager: boots the simulated machine, loads the driver
// module by file name, and drives add, start, stop and remove for every device
// in the platform's order. Tests boot with functions of their own and trigger
// stop, start and removal.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Device.h"
#include "platform/kernel/PciBus.h"

namespace kernel {

inline constexpr char kDefaultDriverModule[] = "KESTREL.sys";
inline constexpr char kDriverRegistryPath[] = "\\Registry\\Machine\\System\\CurrentControlSet\\Services\\KESTREL";

struct BootOptions {
  // Functions to plug, in slot order. Empty: the board model module builds the
  // machine from `machineConfig`.
  std::vector<std::pair<bus::Function*, SlotOptions>> functions;
  // The board model's configuration; nullopt reads the KESTREL_SIM variable.
  std::optional<std::string> machineConfig;
  // The driver's file name in the executable's folder; empty loads no driver.
  std::string driverModule = kDefaultDriverModule;
};

// Boots once. Fails (and boots nothing) on a bad machine configuration or a
// second call; *error says why.
NTSTATUS Boot(const BootOptions& options, std::string* error);
// Boots with the default options unless booted already. A bad KESTREL_SIM
// boots nothing (running on a silently different machine would be worse):
// false, and BootRefusal() tells why, for the program to report.
bool EnsureBooted();
std::string BootRefusal();
bool Booted();

enum class DeviceState { Absent, Added, Started, Stopped, Removed, StartFailed };

DeviceState StateOf(size_t slot);
DeviceObject* PhysicalDevice(size_t slot);
// The status the driver gave the last start of the slot's device.
NTSTATUS LastStartStatus(size_t slot);

// Sends start (with the slot's resources), stop or remove to the slot's stack.
NTSTATUS StartDevice(size_t slot);
NTSTATUS StopDevice(size_t slot);
NTSTATUS RemoveDevice(size_t slot);

// Removes every device, unloads the driver, pulls the functions and stops the
// kernel's threads. Runs at exit too.
void Shutdown();

}  // namespace kernel
