#pragma once
// The process-wide table of module objects, one slot per module index 0-15.
// An export holds the object it works on for the length of the call, so a
// VORNEX_Done or VORNEX_Init on the same module from another thread replaces
// the slot without freeing the object under that call.

#include <cstdint>
#include <memory>

#include "mezzlib/CVORNEX.h"

namespace vornex {

inline constexpr int32_t kModuleSlots = 16;

class ModuleTable {
 public:
  static bool ValidIndex(int32_t index) { return index >= 0 && index < kModuleSlots; }
  // The object in the slot, or null for an empty slot or a bad index.
  static std::shared_ptr<CVORNEX> At(int32_t index);
  // Replaces the slot's object; the old one goes when its last user lets go.
  static void Put(int32_t index, std::shared_ptr<CVORNEX> object);
  static void Clear(int32_t index);
};

}  // namespace vornex
