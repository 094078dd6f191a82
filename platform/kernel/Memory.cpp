/*
 * Turns physical ranges into reserved io ranges. Kernel mappings resolve the page-aligned range to
 * a bus target and return an address offset back into the first page. Section views are whole
 * pages, recorded per process in a locked book, so unmapping checks that the process owns the view
 * and leak checks can count them. The one physical-memory section is matched by exact name, or
 * case-insensitively on request, and opened as a handle in the system process.
 */
#include "platform/kernel/Memory.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/io/DeviceMemory.h"
#include "platform/kernel/Faults.h"
#include "platform/kernel/Irql.h"
#include "platform/kernel/PciBus.h"

namespace kernel {
namespace {

struct ViewBook {
  std::mutex lock;
  std::map<const Process*, std::vector<void*>> views;
};

ViewBook& Views() {
  static ViewBook* book = new ViewBook;
  return *book;
}

std::shared_ptr<Section> ThePhysicalMemorySection() {
  static auto* section = new std::shared_ptr<Section>(std::make_shared<Section>());
  return *section;
}

}  // namespace

void* MapIoSpace(uint64_t physical, size_t length) {
  if (length == 0 || TakeFault(Fault::KernelMapping)) return nullptr;
  // Example: physical 0xD0000123 gives inPage 0x123, so the range reserved starts at 0xD0000000
  // with length + 0x123 bytes, and the caller gets base + 0x123.
  const uint64_t inPage = physical % kPageSize;
  io::Target target = ResolvePhysical(physical - inPage, length + inPage);
  char* base = static_cast<char*>(io::ReserveRange(target, length + inPage));
  return base ? base + inPage : nullptr;
}

void UnmapIoSpace(void* base, size_t) {
  if (base == nullptr) return;
  const uintptr_t address = reinterpret_cast<uintptr_t>(base);
  // Rounds back down to the page start that MapIoSpace reserved, undoing its in-page offset; the
  // length is not needed to release the range.
  io::ReleaseRange(reinterpret_cast<void*>(address - address % kPageSize));
}

Process& SystemProcess() {
  static Process* system = new Process(0);
  return *system;
}

NTSTATUS OpenSection(std::string_view name, bool caseInsensitive, Handle* handle) {
  RequirePassive("OpenSection");
  const std::string_view known = kPhysicalMemorySectionName;
  const bool match = name.size() == known.size() &&
                     (caseInsensitive ? strncasecmp(name.data(), known.data(), name.size()) == 0 : name == known);
  if (!match) return kStatusObjectNameNotFound;
  *handle = SystemProcess().Insert(ThePhysicalMemorySection());
  return kStatusSuccess;
}

NTSTATUS MapViewOfSection(Section&, Process& process, uint64_t offset, size_t size, void** base) {
  RequirePassive("MapViewOfSection");
  if (offset % kPageSize != 0 || size == 0) return kStatusInvalidParameter;
  if (TakeFault(Fault::SectionView)) return kStatusConflictingAddresses;
  // Rounds up to whole pages: size 1 gives 4096, and size 4097 gives 8192.
  const size_t viewSize = (size + kPageSize - 1) / kPageSize * kPageSize;
  void* view = io::ReserveRange(ResolvePhysical(offset, viewSize), viewSize);
  if (view == nullptr) return kStatusInsufficientResources;
  ViewBook& book = Views();
  std::lock_guard guard(book.lock);
  book.views[&process].push_back(view);
  *base = view;
  return kStatusSuccess;
}

NTSTATUS UnmapViewOfSection(Process& process, void* base) {
  RequirePassive("UnmapViewOfSection");
  ViewBook& book = Views();
  std::lock_guard guard(book.lock);
  // operator[] creates an empty entry for a process never seen, so the search then fails with
  // kStatusNotMappedView.
  auto& views = book.views[&process];
  const auto it = std::find(views.begin(), views.end(), base);
  if (it == views.end()) return kStatusNotMappedView;
  views.erase(it);
  io::ReleaseRange(base);
  return kStatusSuccess;
}

size_t ViewCount(const Process& process) {
  ViewBook& book = Views();
  std::lock_guard guard(book.lock);
  const auto it = book.views.find(&process);
  return it == book.views.end() ? 0 : it->second.size();
}

}  // namespace kernel
