#pragma once
// The process-wide table of boards that have a mezzanine connected, and the
// sixteen register-callback pairs that reach them: the mezzanine library calls
// back without a context argument, so callback pair n stands for slot n.

#include <cstdint>

#include "monitor/core/LibraryBinding.h"

namespace monitor {

class CBoardDevice;

namespace board_slots {

// False when the slot is taken or board lies outside 0-15.
bool Claim(int32_t board, CBoardDevice* device);
// Frees the slot if device holds it.
void Release(int32_t board, const CBoardDevice* device);
CBoardDevice* At(int32_t board);

MezzanineReadFn ReadCallback(int32_t board);
MezzanineWriteFn WriteCallback(int32_t board);

}  // namespace board_slots

}  // namespace monitor
