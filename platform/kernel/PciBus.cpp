/*
 * Models the PCI bus. Plugging a function sizes and places each BAR in a growing memory or port
 * window, gives the function an interrupt line, enables decoding and bus mastering, and then
 * connects it to a per-slot host. The host drives the slot's line with the slot index as source,
 * and it serves bus-master accesses from host memory ranges registered through ExposeHostMemory.
 * One shared mutex guards the bus: plugging, exposing and withdrawing take it exclusively, while
 * lookups and master accesses share it.
 */
#include "platform/kernel/PciBus.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/kernel/Interrupt.h"

namespace kernel {
namespace {

constexpr uint64_t kMemoryWindowBase = 0xD0000000;  // where memory BARs are placed
constexpr uint64_t kPortWindowBase = 0xE000;        // where port BARs are placed
constexpr uint64_t kHostMemoryBase = 0x10000000;    // bus addresses of exposed host memory
constexpr uint32_t kFirstInterruptLine = 16;

// What the bus offers one slot's function.
class SlotHost final : public bus::Host {
 public:
  SlotHost(size_t slot, uint32_t line) : slot_(slot), line_(line) {}
  void SetInterruptLine(bool asserted) override { DriveInterruptLine(line_, slot_, asserted); }
  bool MasterAccess(uint64_t busAddress, size_t length, Move move, void* context) override;

 private:
  size_t slot_;
  uint32_t line_;
};

struct Slot {
  bus::Function* function;
  std::array<BarAssignment, bus::config::kBarCount> bars;
  uint32_t line;
  std::unique_ptr<SlotHost> host;
};

struct HostRange {
  uint64_t busAddress;
  unsigned char* memory;
  size_t length;
};

struct Bus {
  std::shared_mutex lock;
  std::deque<Slot> slots;
  uint64_t nextMemory = kMemoryWindowBase;
  uint64_t nextPort = kPortWindowBase;
  std::vector<HostRange> hostMemory;
  uint64_t nextHostAddress = kHostMemoryBase;
};

Bus& TheBus() {
  static Bus* bus = new Bus;
  return *bus;
}

uint64_t AlignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Sizes BAR i the usual way and places it; returns the assignment.
BarAssignment AssignBar(Bus& b, bus::Function& f, unsigned i, const std::optional<uint64_t>& forced) {
  const uint32_t offset = bus::config::kBar0 + 4 * i;
  // Writing all ones and reading back gives the size mask; the original value is restored before
  // the BAR is placed.
  const uint32_t original = f.ConfigRead(offset);
  f.ConfigWrite(offset, 0xFFFFFFFF);
  const uint32_t mask = f.ConfigRead(offset);
  f.ConfigWrite(offset, original);
  if (mask == 0) return {};
  BarAssignment bar;
  const bool port = (mask & bus::config::kBarPortBit) != 0;
  bar.kind = port ? BarKind::Port : BarKind::Memory;
  // Masks off the type bits. Example: a memory BAR reading 0xFFFFF000 gives size 0x1000, and a
  // port BAR reading 0xFFFFFFE1 gives size 0x20.
  const uint32_t sizeMask = mask & (port ? ~0x3u : ~0xFu);
  bar.size = uint64_t{~sizeMask} + 1;
  uint64_t& next = port ? b.nextPort : b.nextMemory;
  // Places the BAR at the next address aligned to its size, or at the forced one; the window
  // cursor only moves forward, so a forced address below it leaves the cursor unchanged.
  bar.address = forced ? *forced : AlignUp(next, bar.size);
  next = std::max(next, bar.address + bar.size);
  f.ConfigWrite(offset, static_cast<uint32_t>(bar.address) | (mask & (port ? 0x3u : 0xFu)));
  return bar;
}

// The range stays exposed while `move` runs: withdrawing it waits for the lock.
bool SlotHost::MasterAccess(uint64_t busAddress, size_t length, Move move, void* context) {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  for (const HostRange& r : b.hostMemory) {
    // Accepts the access only when [busAddress, busAddress + length) lies wholly inside one range;
    // the checks are written as differences so they cannot overflow. Example: a 0x100-byte range
    // at 0x10000000 takes 0x10000080 with length 0x80, but not with length 0x81.
    if (busAddress >= r.busAddress && busAddress - r.busAddress <= r.length &&
        length <= r.length - (busAddress - r.busAddress)) {
      move(r.memory + (busAddress - r.busAddress), length, context);
      return true;
    }
  }
  return false;  // master abort
}

}  // namespace

size_t PlugFunction(bus::Function& function, const SlotOptions& options) {
  Bus& b = TheBus();
  size_t index;
  SlotHost* host;
  {
    std::unique_lock guard(b.lock);
    index = b.slots.size();
    Slot& slot = b.slots.emplace_back();
    slot.function = &function;
    for (unsigned i = 0; i < bus::config::kBarCount; ++i) {
      slot.bars[i] = AssignBar(b, function, i, options.barAddress[i]);
      // Port space is decoded by the bus itself; no mapping is needed to reach it.
      if (slot.bars[i].kind == BarKind::Port) io::AddPortRange(slot.bars[i].address, slot.bars[i].size, &function, i);
    }
    slot.line = options.interruptLine.value_or(kFirstInterruptLine + static_cast<uint32_t>(index));
    const uint32_t pinLine = function.ConfigRead(bus::config::kInterrupt);
    function.ConfigWrite(bus::config::kInterrupt, (pinLine & ~0xFFu) | (slot.line & 0xFF));
    // Memory space, I/O space and bus master enabled, as firmware leaves a device.
    const uint32_t command = function.ConfigRead(bus::config::kCommandStatus);
    function.ConfigWrite(bus::config::kCommandStatus, command | 0x7);
    slot.host = std::make_unique<SlotHost>(index, slot.line);
    host = slot.host.get();
  }
  // Called after the lock is released, since the host's MasterAccess takes the bus lock.
  function.Connect(host);
  return index;
}

size_t SlotCount() {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  return b.slots.size();
}

bus::Function& SlotFunction(size_t slot) {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  return *b.slots.at(slot).function;
}

BarAssignment SlotBar(size_t slot, unsigned bar) {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  return b.slots.at(slot).bars.at(bar);
}

uint32_t SlotInterruptLine(size_t slot) {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  return b.slots.at(slot).line;
}

ResourceList SlotResources(size_t slot, bool translated) {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  const Slot& s = b.slots.at(slot);
  ResourceList list;
  for (const BarAssignment& bar : s.bars) {
    if (bar.kind == BarKind::None) continue;
    list.push_back({bar.kind == BarKind::Port ? ResourceKind::Port : ResourceKind::Memory, bar.address,
                    static_cast<uint32_t>(bar.size), 0, 0, false});
  }
  // Lines are level-sensitive and may be shared; the translated vector is the
  // processor's view of the line.
  list.push_back({ResourceKind::Interrupt, 0, 0, s.line, translated ? s.line + 0x30 : s.line, true});
  return list;
}

uint32_t GetBusData(DeviceObject* physicalDevice, void* buffer, uint32_t offset, uint32_t length) {
  if (physicalDevice == nullptr || physicalDevice->slot < 0) return 0;
  bus::Function& f = SlotFunction(static_cast<size_t>(physicalDevice->slot));
  auto* out = static_cast<unsigned char*>(buffer);
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t at = offset + i;
    // Reads the aligned dword holding each byte and shifts that byte down: offset 6 reads dword 4
    // and takes bits 16 to 23.
    out[i] = static_cast<unsigned char>(f.ConfigRead(at & ~3u) >> (8 * (at & 3)));
  }
  return length;
}

io::Target ResolvePhysical(uint64_t physical, uint64_t length) {
  Bus& b = TheBus();
  std::shared_lock guard(b.lock);
  for (const Slot& s : b.slots) {
    for (unsigned i = 0; i < s.bars.size(); ++i) {
      const BarAssignment& bar = s.bars[i];
      if (bar.kind == BarKind::Memory && physical < bar.address + bar.size && bar.address < physical + length) {
        // The first memory BAR overlapping the range wins; the offset is signed because the range
        // may start below the BAR. No overlap gives an empty target.
        return {s.function, i, static_cast<int64_t>(physical) - static_cast<int64_t>(bar.address), bar.size};
      }
    }
  }
  return {};
}

uint64_t ExposeHostMemory(void* memory, size_t length) {
  Bus& b = TheBus();
  std::unique_lock guard(b.lock);
  const uint64_t address = b.nextHostAddress;
  // Each exposed range starts on a 4096-byte boundary: exposing 100 bytes at 0x10000000 moves the
  // next address to 0x10001000.
  b.nextHostAddress = AlignUp(address + length, 4096);
  b.hostMemory.push_back({address, static_cast<unsigned char*>(memory), length});
  return address;
}

void WithdrawHostMemory(uint64_t busAddress) {
  Bus& b = TheBus();
  std::unique_lock guard(b.lock);
  // Waits for the exclusive lock, so a MasterAccess still moving data in the range finishes first;
  // the withdrawn bus addresses are not handed out again.
  std::erase_if(b.hostMemory, [busAddress](const HostRange& r) { return r.busAddress == busAddress; });
}

}  // namespace kernel
