#include "mezzlib/ModuleTable.h"

#include <mutex>

namespace vornex {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<CVORNEX>* Slots() {
  static std::shared_ptr<CVORNEX> slots[kModuleSlots];
  return slots;
}

}  // namespace

std::shared_ptr<CVORNEX> ModuleTable::At(int32_t index) {
  if (!ValidIndex(index)) return nullptr;
  std::lock_guard guard(Lock());
  return Slots()[index];
}

void ModuleTable::Put(int32_t index, std::shared_ptr<CVORNEX> object) {
  std::shared_ptr<CVORNEX> old;
  {
    std::lock_guard guard(Lock());
    old.swap(Slots()[index]);
    Slots()[index] = std::move(object);
  }
  // The old object is released outside the lock: its end may take a while.
}

void ModuleTable::Clear(int32_t index) { Put(index, nullptr); }

}  // namespace vornex
