#pragma once
// Finding present instance n of the board's device interface and opening it.

#include <cstdint>

#include "platform/os/Sync.h"

namespace xkestrel {

struct OpenedInterface {
  os::Handle device = os::kInvalidHandle;
  uint32_t error = 0;  // the system error at the end, for the record
};

// Instance n in the platform's enumeration order, opened for synchronous
// reading and writing; an invalid handle when there is no such instance or the
// device-setup module cannot be bound.
OpenedInterface OpenBoardInterface(uint32_t n);

}  // namespace xkestrel
