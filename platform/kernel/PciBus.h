#pragma once
// The kernel's side of the simulated PCI bus: functions plugged into slots, BAR
// and interrupt assignment at enumeration, the configuration-space interface a
// driver reads through, physical-address resolution for mappings, and the host
// memory that bus masters may reach.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/bus/PciBus.h"
#include "platform/io/DeviceMemory.h"
#include "platform/kernel/Device.h"

namespace kernel {

enum class BarKind : uint8_t { None, Memory, Port };

struct BarAssignment {
  BarKind kind = BarKind::None;
  uint64_t address = 0;
  uint64_t size = 0;
};

// Choices a test may force; everything else is assigned as a BIOS would.
struct SlotOptions {
  // A BAR placed at this address even when it breaks the usual alignment.
  std::array<std::optional<uint64_t>, bus::config::kBarCount> barAddress{};
  // Give several slots the same line to share it.
  std::optional<uint32_t> interruptLine;
};

// Plugs a function into the next slot and enumerates it (BAR sizing and
// assignment, interrupt line, command register). The caller keeps the function
// alive until the machine shuts down. Returns the slot number.
size_t PlugFunction(bus::Function& function, const SlotOptions& options = {});
size_t SlotCount();
bus::Function& SlotFunction(size_t slot);
BarAssignment SlotBar(size_t slot, unsigned bar);
uint32_t SlotInterruptLine(size_t slot);
// The resources of a slot as the platform hands them to a driver at start.
ResourceList SlotResources(size_t slot, bool translated);

// The bus driver's standard interface: configuration space of the slot behind a
// physical device. Returns the number of bytes read (0 for a bad device).
uint32_t GetBusData(DeviceObject* physicalDevice, void* buffer, uint32_t offset, uint32_t length);

// The memory BAR that overlaps [physical, physical + length), as the target of a
// range starting at `physical` (its start is negative when the range begins
// below the BAR); a target that reaches nothing (size 0) when no BAR does.
io::Target ResolvePhysical(uint64_t physical, uint64_t length);

// Host memory visible to bus masters at a bus address below 4 GB.
uint64_t ExposeHostMemory(void* memory, size_t length);
void WithdrawHostMemory(uint64_t busAddress);

}  // namespace kernel
