#pragma once
// The warm reset and the set-up of the DSP peripherals the board's wiring
// needs: general-purpose pins, the ADC clock word, both memory interfaces.

#include <cstdint>

#include "boardlib/Board.h"

namespace xkestrel {

// The clock word for the board configuration.
uint32_t ClockWord(uint32_t configuration);

// E_FAIL when the board has no register view, else S_OK.
int32_t SetupBoardPeripherals(Board& board);

}  // namespace xkestrel
