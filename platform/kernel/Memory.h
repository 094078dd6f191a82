#pragma once
// Mappings of physical ranges: kernel mappings (non-cached) and views of the
// physical-memory section in a process. Both hand out addresses of reserved
// ranges that only the io accessors can touch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/kernel/Objects.h"

namespace kernel {

inline constexpr uint64_t kPageSize = 4096;

// Maps [physical, physical + length) for the kernel; nullptr on failure.
void* MapIoSpace(uint64_t physical, size_t length);
void UnmapIoSpace(void* base, size_t length);

// A section object: the physical address space, under the name below.
class Section final : public Object {
 public:
  const char* TypeName() const override { return "Section"; }
};
inline constexpr char kPhysicalMemorySectionName[] = "\\Device\\PhysicalMemory";

// Kernel handles live in the system process.
Process& SystemProcess();

// Opens a named section in the system process. Passive level only.
NTSTATUS OpenSection(std::string_view name, bool caseInsensitive, Handle* handle);

// Maps `size` bytes of the section from `offset` (a multiple of the page size;
// the size is rounded up to pages) into `process`. Passive level only.
NTSTATUS MapViewOfSection(Section& section, Process& process, uint64_t offset, size_t size, void** base);
// Unmaps a view of `process` by its base. Passive level only.
NTSTATUS UnmapViewOfSection(Process& process, void* base);
// Views a process holds now (leak checks).
size_t ViewCount(const Process& process);

inline constexpr NTSTATUS kStatusNotMappedView = static_cast<NTSTATUS>(0xC0000019);
inline constexpr NTSTATUS kStatusConflictingAddresses = static_cast<NTSTATUS>(0xC0000018);

}  // namespace kernel
