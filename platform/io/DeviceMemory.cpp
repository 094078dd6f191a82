/*
 * Emulates device memory behind ordinary pointers. ReserveRange carves address space out of one
 * PROT_NONE arena, and gSlots records, per granule, the Range that maps it to a BAR of a bus
 * function. The kio_ accessors look addresses up through gSlots without a lock. An address outside
 * the arena is plain memory, used directly. One inside the arena that no view maps aborts the
 * process, or gives KIO_FAULT_ACCESS_VIOLATION from the try forms. One inside a view becomes a
 * Read or Write on its function. Port numbers go through a separate list of port ranges under a
 * reader-writer lock.
 */
#include "platform/io/DeviceMemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace io {
namespace {

// 1 GB of reserved space holds every view a process plausibly needs (each
// board's views are 12 MB per handle plus the kernel's own 12 MB). It must lie
// below 2 GB so that 32-bit records can carry view addresses.
constexpr size_t kArenaSize = size_t{1} << 30;
constexpr uintptr_t kLowLimit = uintptr_t{1} << 31;
// There is one slot per granule of the arena. A view takes whole slots, so its length is rounded
// up to a multiple of kRangeGranularity.
constexpr size_t kSlotCount = kArenaSize / kRangeGranularity;

// Maps [base, base + length) of the arena onto target. length is the requested length, so it may
// end short of the view's last slot.
struct Range {
  uintptr_t base = 0;
  size_t length = 0;
  Target target;
};

// Zero until the arena is mapped; ArenaLocked sets it once and nothing changes it afterwards.
std::atomic<uintptr_t> gArenaBase{0};
// Slot i covers arena granule i and points to the Range reserved there, or is null. Accessors read
// it without a lock, so writers store with release.
std::atomic<const Range*> gSlots[kSlotCount];

// Reservation books, guarded by their lock (never taken by the accessors). They
// live as long as the process: ranges are recycled, never freed, so a racing
// accessor never touches released memory.
struct Books {
  std::mutex lock;
  // Mirrors which slots are taken and is read only under the lock, so the reservation scan never
  // loads the atomics.
  std::vector<bool> slotUsed = std::vector<bool>(kSlotCount);
  // Range objects of released views, reused before new ones are allocated.
  std::vector<Range*> freeRanges;
};

Books& TheBooks() {
  // Allocated and never deleted, so the books are not destroyed at process exit.
  static Books* books = new Books;
  return *books;
}

// The caller holds the books lock. Maps the arena on the first call and returns its base, or 0
// when no candidate hole is free.
uintptr_t ArenaLocked() {
  uintptr_t base = gArenaBase.load(std::memory_order_relaxed);
  if (base != 0) return base;
  // The first free gigabyte-sized hole below 2 GB, looked for from low to high.
  for (uintptr_t hint = 0x10000000; hint + kArenaSize <= kLowLimit; hint += 0x10000000) {
    // PROT_NONE with MAP_NORESERVE reserves addresses without memory, and MAP_FIXED_NOREPLACE
    // fails rather than replace an existing mapping.
    void* p = mmap(reinterpret_cast<void*>(hint), kArenaSize, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED) continue;
    if (reinterpret_cast<uintptr_t>(p) != hint) {  // a kernel that ignores the flag
      munmap(p, kArenaSize);
      continue;
    }
    base = hint;
    break;
  }
  if (base == 0) return 0;
  gArenaBase.store(base, std::memory_order_release);
  return base;
}

// Reports the access and aborts; Lookup relies on it never returning.
[[noreturn]] void Fault(const volatile void* address, const char* what) {
  std::fprintf(stderr, "access violation: %s at %p, which no device view maps\n", what,
               const_cast<const void*>(address));
  std::abort();
}

// The range holding an address, nullptr for ordinary memory; *unmapped is set
// for a reserved address that no view maps.
inline const Range* Find(const volatile void* address, bool* unmapped) {
  // The unsigned subtraction wraps for an address below the arena, so one comparison rejects both
  // sides.
  const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - gArenaBase.load(std::memory_order_relaxed);
  *unmapped = false;
  if (offset >= kArenaSize) return nullptr;
  const Range* range = gSlots[offset / kRangeGranularity].load(std::memory_order_acquire);
  *unmapped = range == nullptr || reinterpret_cast<uintptr_t>(address) - range->base >= range->length;
  return *unmapped ? nullptr : range;
}

// As Find, but faults on a reserved address that no view maps.
inline const Range* Lookup(const volatile void* address, const char* what) {
  bool unmapped = false;
  const Range* range = Find(address, &unmapped);
  if (unmapped) Fault(address, what);
  return range;
}

// Offset inside the BAR, or -1 when the bytes reach nothing.
inline int64_t BarOffset(const Range& range, const volatile void* address, size_t width) {
  // Byte 0 of the view sits at BAR offset target.start, so the distance into the view is added to
  // it.
  const int64_t offset = range.target.start + static_cast<int64_t>(reinterpret_cast<uintptr_t>(address) - range.base);
  // All width bytes must fit in the BAR. A 4-byte access at barSize - 2 gives -1.
  if (offset < 0 || static_cast<uint64_t>(offset) + width > range.target.barSize) return -1;
  return offset;
}

template <typename T>
T ReadRange(const Range* range, const volatile void* address) {
  // A null range means ordinary memory, read directly through a volatile pointer.
  if (range == nullptr) return *static_cast<const volatile T*>(address);
  const int64_t offset = BarOffset(*range, address, sizeof(T));
  // Bytes beyond the BAR read as all ones of width T, such as 0xFFFF for uint16_t.
  if (offset < 0) return static_cast<T>(~T{0});
  return static_cast<T>(range->target.function->Read(range->target.bar, offset, static_cast<bus::Width>(sizeof(T))));
}

template <typename T>
T ReadDevice(const volatile void* address) {
  return ReadRange<T>(Lookup(address, "read"), address);
}

template <typename T>
void WriteRange(const Range* range, volatile void* address, T value) {
  if (range == nullptr) {
    *static_cast<volatile T*>(address) = value;
    return;
  }
  const int64_t offset = BarOffset(*range, address, sizeof(T));
  // A write beyond the BAR is dropped.
  if (offset >= 0) range->target.function->Write(range->target.bar, offset, static_cast<bus::Width>(sizeof(T)), value);
}

template <typename T>
void WriteDevice(volatile void* address, T value) {
  WriteRange<T>(Lookup(address, "write"), address, value);
}

template <typename T>
int32_t TryRead(const volatile void* address, T* value) {
  bool unmapped = false;
  const Range* range = Find(address, &unmapped);
  // Returns the code instead of aborting and leaves *value untouched.
  if (unmapped) return KIO_FAULT_ACCESS_VIOLATION;
  *value = ReadRange<T>(range, address);
  return 0;
}

template <typename T>
int32_t TryWrite(volatile void* address, T value) {
  bool unmapped = false;
  const Range* range = Find(address, &unmapped);
  if (unmapped) return KIO_FAULT_ACCESS_VIOLATION;
  WriteRange<T>(range, address, value);
  return 0;
}

// One port window: ports [base, base + length) go to the function's BAR at offset port - base.
struct PortRange {
  uintptr_t base;
  size_t length;
  bus::Function* function;
  unsigned bar;
};
// Shared by port accesses, exclusive for adding and removing ranges.
std::shared_mutex gPortLock;
std::vector<PortRange>& gPorts = *new std::vector<PortRange>;  // outlives every module

}  // namespace

void* ReserveRange(const Target& target, size_t length) {
  if (length == 0) return nullptr;
  // Rounds up: a length of 2.5 granules takes 3 slots.
  const size_t slots = (length + kRangeGranularity - 1) / kRangeGranularity;
  Books& books = TheBooks();
  std::lock_guard guard(books.lock);
  const uintptr_t arena = ArenaLocked();
  if (arena == 0) return nullptr;
  // run counts the free slots ending at i. The first run that is long enough is taken, so
  // placement is first fit from the arena's start.
  size_t run = 0;
  for (size_t i = 0; i < kSlotCount; ++i) {
    run = books.slotUsed[i] ? 0 : run + 1;
    if (run < slots) continue;
    const size_t first = i + 1 - slots;
    Range* range = nullptr;
    if (books.freeRanges.empty()) {
      range = new Range;
    } else {
      range = books.freeRanges.back();
      books.freeRanges.pop_back();
    }
    *range = Range{arena + first * kRangeGranularity, length, target};
    for (size_t s = first; s <= i; ++s) {
      books.slotUsed[s] = true;
      gSlots[s].store(range, std::memory_order_release);
    }
    return reinterpret_cast<void*>(range->base);
  }
  // No run of free slots is long enough.
  return nullptr;
}

// Only the exact base that ReserveRange returned releases a view. Any other address, or one
// outside the arena, is ignored.
void ReleaseRange(void* base) {
  Books& books = TheBooks();
  std::lock_guard guard(books.lock);
  const uintptr_t arena = gArenaBase.load(std::memory_order_relaxed);
  const uintptr_t offset = reinterpret_cast<uintptr_t>(base) - arena;
  if (arena == 0 || offset >= kArenaSize) return;
  size_t slot = offset / kRangeGranularity;
  const Range* range = gSlots[slot].load(std::memory_order_relaxed);
  if (range == nullptr || range->base != reinterpret_cast<uintptr_t>(base)) return;
  // A view's slots are contiguous and all point to its Range. The walk stops at the first slot
  // that is free or belongs to another view.
  for (; slot < kSlotCount && gSlots[slot].load(std::memory_order_relaxed) == range; ++slot) {
    gSlots[slot].store(nullptr, std::memory_order_release);
    books.slotUsed[slot] = false;
  }
  books.freeRanges.push_back(const_cast<Range*>(range));
}

// Checks the slot only, not the range's length. The tail of a view's last slot beyond its length
// counts here, though Find calls it unmapped.
bool IsDeviceAddress(const volatile void* address) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - gArenaBase.load(std::memory_order_relaxed);
  return offset < kArenaSize && gSlots[offset / kRangeGranularity].load(std::memory_order_acquire) != nullptr;
}

// Ranges are appended, and lookup takes the first one that holds a port, so an earlier overlapping
// range wins.
void AddPortRange(uintptr_t base, size_t length, bus::Function* function, unsigned bar) {
  std::unique_lock guard(gPortLock);
  gPorts.push_back({base, length, function, bar});
}

// Removes every range with this base.
void RemovePortRange(uintptr_t base) {
  std::unique_lock guard(gPortLock);
  std::erase_if(gPorts, [base](const PortRange& p) { return p.base == base; });
}

}  // namespace io

using io::ReadDevice;
using io::WriteDevice;

extern "C" {

// These abort on a reserved but unmapped address through Lookup. The try forms below return an
// error code instead.
uint8_t kio_read8(const volatile void* a) { return ReadDevice<uint8_t>(a); }
uint16_t kio_read16(const volatile void* a) { return ReadDevice<uint16_t>(a); }
uint32_t kio_read32(const volatile void* a) { return ReadDevice<uint32_t>(a); }
void kio_write8(volatile void* a, uint8_t v) { WriteDevice<uint8_t>(a, v); }
void kio_write16(volatile void* a, uint16_t v) { WriteDevice<uint16_t>(a, v); }
void kio_write32(volatile void* a, uint32_t v) { WriteDevice<uint32_t>(a, v); }

int32_t kio_try_read16(const volatile void* a, uint16_t* v) { return io::TryRead<uint16_t>(a, v); }
int32_t kio_try_read32(const volatile void* a, uint32_t* v) { return io::TryRead<uint32_t>(a, v); }
int32_t kio_try_write16(volatile void* a, uint16_t v) { return io::TryWrite<uint16_t>(a, v); }
int32_t kio_try_write32(volatile void* a, uint32_t v) { return io::TryWrite<uint32_t>(a, v); }

void kio_read_block(void* destination, const volatile void* source, size_t length) {
  if (length == 0) return;
  // The first byte decides whether the block is device memory.
  const io::Range* range = io::Lookup(source, "block read");
  if (range == nullptr) {
    std::memcpy(destination, const_cast<const void*>(source), length);
    return;
  }
  // Called only so that an unmapped last byte aborts; its result is not needed.
  io::Lookup(static_cast<const volatile char*>(source) + length - 1, "block read");
  // When the whole block fits in the BAR, one block call moves it.
  const int64_t offset = io::BarOffset(*range, source, length);
  if (offset >= 0) {
    range->target.function->ReadBlock(range->target.bar, offset, destination, length);
    return;
  }
  // Otherwise bytes go one at a time: those inside the BAR are read, and those beyond it come back
  // as 0xFF.
  auto* out = static_cast<uint8_t*>(destination);
  for (size_t i = 0; i < length; ++i) out[i] = ReadDevice<uint8_t>(static_cast<const volatile char*>(source) + i);
}

void kio_write_block(volatile void* destination, const void* source, size_t length) {
  if (length == 0) return;
  const io::Range* range = io::Lookup(destination, "block write");
  if (range == nullptr) {
    std::memcpy(const_cast<void*>(destination), source, length);
    return;
  }
  // As for reads, this call only aborts on an unmapped last byte.
  io::Lookup(static_cast<volatile char*>(destination) + length - 1, "block write");
  const int64_t offset = io::BarOffset(*range, destination, length);
  if (offset >= 0) {
    range->target.function->WriteBlock(range->target.bar, offset, source, length);
    return;
  }
  // Byte by byte, so bytes beyond the BAR are dropped.
  const auto* in = static_cast<const uint8_t*>(source);
  for (size_t i = 0; i < length; ++i) WriteDevice<uint8_t>(static_cast<volatile char*>(destination) + i, in[i]);
}

uint32_t kio_read_port32(uintptr_t port) {
  std::shared_lock guard(io::gPortLock);
  for (const io::PortRange& p : io::gPorts) {
    // port - p.base wraps for a port below base, so one comparison tests both ends.
    if (port - p.base < p.length) return p.function->Read(p.bar, port - p.base, bus::Width::Word);
  }
  // No range holds the port, so the read gives all ones.
  return 0xFFFFFFFFu;
}

// A write to a port that no range holds is dropped.
void kio_write_port32(uintptr_t port, uint32_t value) {
  std::shared_lock guard(io::gPortLock);
  for (const io::PortRange& p : io::gPorts) {
    if (port - p.base < p.length) {
      p.function->Write(p.bar, port - p.base, bus::Width::Word, value);
      return;
    }
  }
}

}  // extern "C"
