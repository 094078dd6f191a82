#pragma once
// A peripheral's registers described as a table: offset, name, reset value,
// access kind and side-effect hooks. The bank stores the values as atomics so
// host threads and model threads can touch them at once, counts every write
// and keeps the last few values written to each register for inspection.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/bus/PciBus.h"

namespace sim {

enum RegisterFlags : uint32_t {
  kReadWrite = 0,
  kReadOnly = 1u << 0,        // writes are dropped (still counted)
  kWriteOneToClear = 1u << 1, // a 1 written clears that bit
  // The owner holds a lock around every write of this register, so counting
  // needs no atomic read-modify-write (the pin-control fast path).
  kOwnerSerialised = 1u << 2,
};

struct RegisterSpec {
  uint32_t offset;  // byte offset inside the bank, a multiple of the register size
  const char* name;
  uint32_t reset;
  uint32_t flags;
  // Called after a write has been applied; value is the register's new value
  // (for write-one-to-clear registers, the bits written).
  void (*onWrite)(void* owner, uint32_t value);
  // When set, a read returns this instead of the stored value.
  uint32_t (*onRead)(void* owner, uint32_t stored);
};

class RegisterBank {
 public:
  static constexpr size_t kLogDepth = 16;

  // Offsets not in the table are nothing. registerBytes: 4 for the DSP's own
  // registers, 2 for 16-bit devices.
  RegisterBank(std::span<const RegisterSpec> specs, void* owner, unsigned registerBytes = 4);

  // The slot of the register at offset, -1 for nothing.
  int SlotOf(uint32_t offset) const {
    const uint32_t word = offset >> registerShift_;
    return word < index_.size() ? index_[word] : -1;
  }
  bool Decodes(uint32_t offset) const { return SlotOf(offset) >= 0; }
  // Register accesses of any width: a narrow read returns its byte lanes, a
  // narrow write changes only its lanes. False: nothing at that offset.
  bool Read(uint32_t offset, bus::Width width, uint32_t* value);
  // Inline: a whole-register write is on the path of every host register
  // write, and the pin paths see millions of them.
  bool Write(uint32_t offset, bus::Width width, uint32_t value) {
    const int s = SlotOf(offset);
    if (s < 0) return false;
    const RegisterSpec& spec = specs_[s];
    if (static_cast<unsigned>(width) != registerBytes_ || (offset & (registerBytes_ - 1)) != 0 ||
        (spec.flags & (kReadOnly | kWriteOneToClear)))
      return WriteLanes(s, offset, width, value);
    Slot& slot = slots_[s];
    slot.value.store(value, std::memory_order_release);
    Record(slot, value, spec.flags & kOwnerSerialised);
    if (spec.onWrite) spec.onWrite(owner_, value);
    return true;
  }

  // A whole-register write by an owner that serialises the register itself
  // and has no hook on it, to a slot it resolved once with SlotOf: the path
  // of a register written millions of times in a row.
  void WriteOwned(int slot, uint32_t value) {
    Slot& s = slots_[slot];
    s.value.store(value, std::memory_order_release);
    Record(s, value, true);
  }

  // The model's own access: no hooks, no counting.
  uint32_t Value(uint32_t offset) const {
    const int s = SlotOf(offset);
    return s < 0 ? 0 : slots_[s].value.load(std::memory_order_acquire);
  }
  void Set(uint32_t offset, uint32_t value);
  void SetBits(uint32_t offset, uint32_t bits);
  void ClearBits(uint32_t offset, uint32_t bits);
  void Reset();

  // Inspection.
  uint64_t WriteCount(uint32_t offset) const;
  std::vector<uint32_t> WriteLog(uint32_t offset) const;  // oldest first
  const char* Name(uint32_t offset) const;

 private:
  struct Slot {
    std::atomic<uint32_t> value{0};
    std::atomic<uint64_t> writes{0};
    std::array<std::atomic<uint32_t>, kLogDepth> log{};
  };
  static void Record(Slot& slot, uint32_t value, bool serialised) {
    uint64_t n;
    if (serialised) {
      n = slot.writes.load(std::memory_order_relaxed);
      slot.writes.store(n + 1, std::memory_order_relaxed);
    } else {
      n = slot.writes.fetch_add(1, std::memory_order_relaxed);
    }
    slot.log[n % kLogDepth].store(value, std::memory_order_relaxed);
  }
  // Narrow writes and the read-only and write-one-to-clear kinds.
  bool WriteLanes(int s, uint32_t offset, bus::Width width, uint32_t value);

  std::span<const RegisterSpec> specs_;
  void* owner_;
  unsigned registerBytes_;
  unsigned registerShift_;  // log2 of registerBytes_: decoding is on the path of every access
  std::vector<int16_t> index_;  // offset / 4 -> slot, -1 for nothing
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace sim
