#pragma once
// The address ranges behind kernel mappings and process views of device memory.
// A range is reserved without access rights in the low 2 GB of the address
// space (so 32-bit records can carry its addresses); byte i of the range reaches
// a BAR of a PCI function at a fixed offset. The accessors of kestrel_io.h find
// the range of an address with one table look-up and no lock.

#include <cstddef>
#include <cstdint>

#include "platform/bus/PciBus.h"
#include "platform/io/kestrel_io.h"

namespace io {

// Where byte 0 of a range lands: offset `start` inside BAR `bar` of `function`
// (negative when the range begins before the BAR). Bytes outside [0, barSize)
// reach nothing: reads give all ones and writes are dropped, as on the bus.
struct Target {
  bus::Function* function = nullptr;
  unsigned bar = 0;
  int64_t start = 0;
  uint64_t barSize = 0;
};

// Granularity of reservations; range bases are multiples of it.
inline constexpr size_t kRangeGranularity = 64 * 1024;

// Reserves a range of at least `length` bytes; nullptr when the space is used up.
void* ReserveRange(const Target& target, size_t length);
// Releases a range by its base. Accesses to it afterwards fault.
void ReleaseRange(void* base);
// True when the address lies inside a reserved range.
bool IsDeviceAddress(const volatile void* address);

// Port space: [base, base + length) reaches BAR `bar` of `function` from offset 0.
void AddPortRange(uintptr_t base, size_t length, bus::Function* function, unsigned bar);
void RemovePortRange(uintptr_t base);

inline uint8_t Read8(const volatile void* a) { return kio_read8(a); }
inline uint16_t Read16(const volatile void* a) { return kio_read16(a); }
inline uint32_t Read32(const volatile void* a) { return kio_read32(a); }
inline void Write8(volatile void* a, uint8_t v) { kio_write8(a, v); }
inline void Write16(volatile void* a, uint16_t v) { kio_write16(a, v); }
inline void Write32(volatile void* a, uint32_t v) { kio_write32(a, v); }
inline void ReadBlock(void* d, const volatile void* s, size_t n) { kio_read_block(d, s, n); }
inline void WriteBlock(volatile void* d, const void* s, size_t n) { kio_write_block(d, s, n); }
inline uint32_t ReadPort32(uintptr_t port) { return kio_read_port32(port); }
inline void WritePort32(uintptr_t port, uint32_t v) { kio_write_port32(port, v); }

}  // namespace io
