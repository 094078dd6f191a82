/*
 * Implements the table-driven register bank. The constructor builds a dense index from register
 * number (the offset shifted right by log2 of the register size) to table slot, and every access
 * resolves its offset through SlotOf; an unknown offset gives false, 0, nullptr or no effect. Bus
 * reads and writes run the spec's hooks, and writes are counted and logged through Record. Set,
 * SetBits, ClearBits and Reset change stored values with no hooks and no counting. Narrow writes
 * and the special register kinds are merged lane by lane in WriteLanes.
 */
#include "sim/RegisterBank.h"

#include <algorithm>
#include <bit>

namespace sim {

namespace {
// Width is a byte count: 2 gives 16 bits and 0xFFFF. The 32-bit case is handled apart because
// shifting 1u by 32 is undefined.
uint32_t WidthMask(bus::Width width) {
  const uint32_t bits = static_cast<uint32_t>(width) * 8;
  return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}
}  // namespace

RegisterBank::RegisterBank(std::span<const RegisterSpec> specs, void* owner, unsigned registerBytes)
    : specs_(specs),
      owner_(owner),
      registerBytes_(registerBytes),
      registerShift_(static_cast<unsigned>(std::countr_zero(registerBytes))),
      slots_(new Slot[specs.size()]) {
  uint32_t last = 0;
  for (const RegisterSpec& spec : specs) last = std::max(last, spec.offset);
  // There is one entry per register number up to the highest offset, with -1 in the gaps: offsets
  // 0 and 8 with 4-byte registers give {0, -1, 1}. If an offset appears twice, the later spec is
  // the one indexed.
  index_.assign(last / registerBytes + 1, -1);
  for (size_t i = 0; i < specs.size(); ++i) index_.at(specs[i].offset / registerBytes) = static_cast<int16_t>(i);
  Reset();
}

bool RegisterBank::Read(uint32_t offset, bus::Width width, uint32_t* value) {
  const int s = SlotOf(offset);
  if (s < 0) return false;
  const RegisterSpec& spec = specs_[s];
  uint32_t word = slots_[s].value.load(std::memory_order_acquire);
  if (spec.onRead) word = spec.onRead(owner_, word);
  // This is the bit position of the addressed byte: offset 0x12 with 4-byte registers is byte 2
  // and shift 16, so a 16-bit read returns bits 31:16 of the word after onRead.
  const uint32_t shift = (offset & (registerBytes_ - 1)) * 8;
  *value = (word >> shift) & WidthMask(width);
  return true;
}

bool RegisterBank::WriteLanes(int s, uint32_t offset, bus::Width width, uint32_t value) {
  const RegisterSpec& spec = specs_[s];
  Slot& slot = slots_[s];
  const bool serialised = spec.flags & kOwnerSerialised;
  const uint32_t shift = (offset & (registerBytes_ - 1)) * 8;
  const uint32_t registerMask = WidthMask(static_cast<bus::Width>(registerBytes_));
  // For example, a 32-bit write at byte 2 of a 4-byte register gets lanes 0xFFFF0000; bytes past
  // the register are masked off.
  const uint32_t lanes = (WidthMask(width) << shift) & registerMask;
  const uint32_t bits = (value << shift) & lanes;
  // A read-only register still counts and logs the written lanes, but its value and onWrite are
  // untouched.
  if (spec.flags & kReadOnly) {
    Record(slot, bits, serialised);
    return true;
  }
  uint32_t result = bits;
  // Only the written ones are cleared, and result stays the bits written, which is what onWrite
  // receives.
  if (spec.flags & kWriteOneToClear) {
    slot.value.fetch_and(~bits, std::memory_order_acq_rel);
  } else if (lanes == registerMask) {
    slot.value.store(bits, std::memory_order_release);
  } else {
    uint32_t old = slot.value.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads old, so after the loop old is the value replaced
    // and result is rebuilt from it.
    while (!slot.value.compare_exchange_weak(old, (old & ~lanes) | bits, std::memory_order_acq_rel)) {
    }
    result = (old & ~lanes) | bits;
  }
  Record(slot, result, serialised);
  if (spec.onWrite) spec.onWrite(owner_, result);
  return true;
}

void RegisterBank::Set(uint32_t offset, uint32_t value) {
  const int s = SlotOf(offset);
  if (s >= 0) slots_[s].value.store(value, std::memory_order_release);
}

void RegisterBank::SetBits(uint32_t offset, uint32_t bits) {
  const int s = SlotOf(offset);
  if (s >= 0) slots_[s].value.fetch_or(bits, std::memory_order_acq_rel);
}

void RegisterBank::ClearBits(uint32_t offset, uint32_t bits) {
  const int s = SlotOf(offset);
  if (s >= 0) slots_[s].value.fetch_and(~bits, std::memory_order_acq_rel);
}

// Write counts and logs are kept across a reset.
void RegisterBank::Reset() {
  for (size_t i = 0; i < specs_.size(); ++i) slots_[i].value.store(specs_[i].reset, std::memory_order_release);
}

uint64_t RegisterBank::WriteCount(uint32_t offset) const {
  const int s = SlotOf(offset);
  return s < 0 ? 0 : slots_[s].writes.load(std::memory_order_relaxed);
}

std::vector<uint32_t> RegisterBank::WriteLog(uint32_t offset) const {
  std::vector<uint32_t> out;
  const int s = SlotOf(offset);
  if (s < 0) return out;
  const Slot& slot = slots_[s];
  const uint64_t n = slot.writes.load(std::memory_order_relaxed);
  // Record puts write n at ring position n % kLogDepth, so after 20 writes this returns writes 4
  // to 19, oldest first.
  const uint64_t first = n > kLogDepth ? n - kLogDepth : 0;
  for (uint64_t i = first; i < n; ++i) out.push_back(slot.log[i % kLogDepth].load(std::memory_order_relaxed));
  return out;
}

const char* RegisterBank::Name(uint32_t offset) const {
  const int s = SlotOf(offset);
  return s < 0 ? nullptr : specs_[s].name;
}

}  // namespace sim
