// kestrel_machine: boots the simulated machine as the monitor would (the
// KESTREL_SIM configuration, the driver module) and prints what the platform
// found: every PCI function with its identity and resources, its device state,
// and the board interfaces user mode can open.
#include <cstdio>
#include <string>

#include "platform/kernel/Device.h"
#include "platform/kernel/Pnp.h"

namespace {

constexpr char kBoardInterface[] = "{47C84973-FA86-42E5-9201-F80E5EE0CE90}";

const char* StateName(kernel::DeviceState state) {
  switch (state) {
    case kernel::DeviceState::Absent: return "no driver";
    case kernel::DeviceState::Added: return "added";
    case kernel::DeviceState::Started: return "started";
    case kernel::DeviceState::Stopped: return "stopped";
    case kernel::DeviceState::Removed: return "removed";
    case kernel::DeviceState::StartFailed: return "start failed";
  }
  return "?";
}

void PrintSlot(size_t slot) {
  bus::Function& f = kernel::SlotFunction(slot);
  const uint32_t id = f.ConfigRead(bus::config::kVendorDevice);
  const uint32_t revision = f.ConfigRead(bus::config::kClassRevision) & 0xFF;
  std::printf("slot %zu: vendor 0x%04X device 0x%04X revision %u, interrupt line %u, %s\n", slot, id & 0xFFFF,
              id >> 16, revision, kernel::SlotInterruptLine(slot), StateName(kernel::StateOf(slot)));
  for (unsigned bar = 0; bar < bus::config::kBarCount; ++bar) {
    const kernel::BarAssignment a = kernel::SlotBar(slot, bar);
    if (a.kind == kernel::BarKind::None) continue;
    std::printf("  BAR%u: %s at 0x%08llX, %llu bytes\n", bar, a.kind == kernel::BarKind::Port ? "port  " : "memory",
                static_cast<unsigned long long>(a.address), static_cast<unsigned long long>(a.size));
  }
}

}  // namespace

int main() {
  std::string error;
  if (!kernel::NtSuccess(kernel::Boot(kernel::BootOptions{}, &error)) && !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    if (!kernel::Booted()) return 2;
  }
  const size_t slots = kernel::SlotCount();
  std::printf("%zu PCI function%s on the simulated bus\n", slots, slots == 1 ? "" : "s");
  for (size_t slot = 0; slot < slots; ++slot) PrintSlot(slot);
  const auto interfaces = kernel::EnabledDeviceInterfaces(*kernel::ParseGuid(kBoardInterface));
  std::printf("%zu board interface%s enabled\n", interfaces.size(), interfaces.size() == 1 ? "" : "s");
  for (const std::string& path : interfaces) std::printf("  %s\n", path.c_str());
  return 0;
}
