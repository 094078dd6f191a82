#pragma once
// The process-wide table of module objects, one slot per module index 0-15.

#include <cstdint>
#include <memory>

#include "mezzlib/CVORNEX.h"

namespace vornex {

inline constexpr int32_t kModuleSlots = 16;

class ModuleTable {
 public:
  static bool ValidIndex(int32_t index) { return index >= 0 && index < kModuleSlots; }
  // The object in the slot, or nullptr for an empty slot or a bad index.
  static CVORNEX* At(int32_t index);
  // Replaces the slot's object (destroying the old one first).
  static void Put(int32_t index, std::unique_ptr<CVORNEX> object);
  static void Clear(int32_t index);

 private:
  static std::unique_ptr<CVORNEX> slots_[kModuleSlots];
};

}  // namespace vornex
