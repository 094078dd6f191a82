/*
 * Maps addresses to module bases and finds resources in the tables that modules register. Each
 * ModuleResourceRegistration adds a (base, table) pair to a locked registry and removes it on
 * destruction. FindResourceIn scans one module's pairs for a type, id and language tag, and
 * FindResource tries the interface language before Russian. A program module set by
 * SetProgramModule takes precedence over the main program reported by dl_iterate_phdr.
 */
#include "platform/os/Resources.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace os {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::pair<ModuleHandle, const ModuleResourceTable*>> modules;
};

Registry& TheRegistry() {
  static Registry registry;  // modules register from their static constructors
  return registry;
}

int FindMainProgram(dl_phdr_info* info, size_t, void* data) {
  // The first object reported is the main program.
  uintptr_t lowest = UINTPTR_MAX;
  // The base is the load bias dlpi_addr plus the lowest PT_LOAD address; for example, bias 0x5000
  // with a lowest address of 0 gives 0x5000.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD) lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
  }
  *static_cast<ModuleHandle*>(data) = reinterpret_cast<ModuleHandle>(info->dlpi_addr + lowest);
  // Returning nonzero stops dl_iterate_phdr after this first object.
  return 1;
}

std::atomic<ModuleHandle> gProgramModule{nullptr};

}  // namespace

ModuleHandle ModuleFromAddress(const void* address) {
  Dl_info info{};
  // Returns nullptr when the address lies in no loaded object.
  if (dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

void SetProgramModule(const void* address) { gProgramModule.store(ModuleFromAddress(address)); }

ModuleHandle ProgramModule() { return gProgramModule.load(); }

ModuleHandle ExecutableModule() {
  if (const ModuleHandle program = ProgramModule()) return program;
  // Computed once, on the first call made while no program module is set; a later SetProgramModule
  // still takes effect through the check above.
  static const ModuleHandle executable = [] {
    ModuleHandle base = nullptr;
    dl_iterate_phdr(FindMainProgram, &base);
    return base;
  }();
  return executable;
}

bool FindResourceIn(ModuleHandle module, std::string_view type, uint32_t id, Language language, Resource* out) {
  // Russian entries carry an empty language tag, while other languages carry their own tag, such
  // as "en".
  const std::string_view tag = language == Language::kRussian ? "" : LanguageTag(language);
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Every table registered for this module is scanned. The first entry matching id, type and tag
  // wins, and its size is end minus begin.
  for (const auto& [owner, table] : registry.modules) {
    if (owner != module) continue;
    for (size_t i = 0; i < table->count; ++i) {
      const ResourceEntry& entry = table->entries[i];
      if (entry.id == id && type == entry.type && tag == entry.language) {
        *out = Resource{entry.begin, static_cast<size_t>(entry.end - entry.begin)};
        return true;
      }
    }
  }
  return false;
}

bool FindResource(ModuleHandle module, std::string_view type, uint32_t id, Resource* out) {
  const Language language = UiLanguage();
  // Because of short-circuiting, the Russian look-up runs only when the interface language is
  // Russian or when its own table lacks the entry.
  return (language != Language::kRussian && FindResourceIn(module, type, id, language, out)) ||
         FindResourceIn(module, type, id, Language::kRussian, out);
}

ModuleResourceRegistration::ModuleResourceRegistration(ModuleHandle module, const ModuleResourceTable& table)
    : module_(module) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Only a pointer to the table is stored, so the table must outlive this registration.
  registry.modules.emplace_back(module, &table);
}

ModuleResourceRegistration::~ModuleResourceRegistration() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Removes every table registered under this module, not just the one added by this registration.
  std::erase_if(registry.modules, [this](const auto& entry) { return entry.first == module_; });
}

}  // namespace os
