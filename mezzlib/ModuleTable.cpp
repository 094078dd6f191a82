#include "mezzlib/ModuleTable.h"

namespace vornex {

std::unique_ptr<CVORNEX> ModuleTable::slots_[kModuleSlots];

CVORNEX* ModuleTable::At(int32_t index) { return ValidIndex(index) ? slots_[index].get() : nullptr; }

void ModuleTable::Put(int32_t index, std::unique_ptr<CVORNEX> object) {
  slots_[index].reset();
  slots_[index] = std::move(object);
}

void ModuleTable::Clear(int32_t index) { slots_[index].reset(); }

}  // namespace vornex
