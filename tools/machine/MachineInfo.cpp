// kestrel_machine: boots the simulated machine as the monitor would (the
// KESTREL_SIM configuration, the driver module) and prints what the platform
// found: every PCI function with its identity and resources, its device state
// (and why a device did not start), and the board interfaces user mode can
// open. Exits 0 when at least one board started, 1 when none did, 2 when the
// machine could not be built.
#include <CLI/CLI.hpp>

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

// Why the driver refused to start a device, by the status it gave.
struct StartFailure {
  kernel::NTSTATUS status;
  const char* why;
};
constexpr StartFailure kStartFailures[] = {
    {kernel::kStatusNoSuchDevice, "not a KESTREL-1 (the driver takes vendor 0x6E2C, device 0x0010)"},
    {kernel::kStatusInsufficientResources, "the driver could not get its DMA adapter, buffer or mappings"},
    {kernel::kStatusUnsuccessful, "the device's configuration could not be read"},
};

std::string StartFailureText(kernel::NTSTATUS status) {
  for (const StartFailure& f : kStartFailures)
    if (f.status == status) return f.why;
  char text[48];
  std::snprintf(text, sizeof text, "status 0x%08X", static_cast<unsigned>(status));
  return text;
}

void PrintSlot(size_t slot) {
  bus::Function& f = kernel::SlotFunction(slot);
  const uint32_t id = f.ConfigRead(bus::config::kVendorDevice);
  const uint32_t revision = f.ConfigRead(bus::config::kClassRevision) & 0xFF;
  const kernel::DeviceState state = kernel::StateOf(slot);
  const std::string why = state == kernel::DeviceState::StartFailed
                              ? ": " + StartFailureText(kernel::LastStartStatus(slot))
                              : std::string();
  std::printf("slot %zu: vendor 0x%04X device 0x%04X revision %u, interrupt line %u, %s%s\n", slot, id & 0xFFFF,
              id >> 16, revision, kernel::SlotInterruptLine(slot), StateName(state), why.c_str());
  for (unsigned bar = 0; bar < bus::config::kBarCount; ++bar) {
    const kernel::BarAssignment a = kernel::SlotBar(slot, bar);
    if (a.kind == kernel::BarKind::None) continue;
    std::printf("  BAR%u: %s at 0x%08llX, %llu bytes\n", bar, a.kind == kernel::BarKind::Port ? "port  " : "memory",
                static_cast<unsigned long long>(a.address), static_cast<unsigned long long>(a.size));
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Boots the simulated machine (KESTREL_SIM) with the driver and prints what the platform found."};
  CLI11_PARSE(app, argc, argv);
  std::string error;
  if (!kernel::NtSuccess(kernel::Boot(kernel::BootOptions{}, &error)) && !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    if (!kernel::Booted()) return 2;
  }
  const size_t slots = kernel::SlotCount();
  std::printf("%zu PCI function%s on the simulated bus\n", slots, slots == 1 ? "" : "s");
  size_t started = 0;
  for (size_t slot = 0; slot < slots; ++slot) {
    PrintSlot(slot);
    started += kernel::StateOf(slot) == kernel::DeviceState::Started;
  }
  const auto interfaces = kernel::EnabledDeviceInterfaces(*kernel::ParseGuid(kBoardInterface));
  std::printf("%zu board interface%s enabled\n", interfaces.size(), interfaces.size() == 1 ? "" : "s");
  for (const std::string& path : interfaces) std::printf("  %s\n", path.c_str());
  if (started == 0) {
    std::fprintf(stderr, "kestrel_machine: no board started\n");
    return 1;
  }
  return 0;
}
