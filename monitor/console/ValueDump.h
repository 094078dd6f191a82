#pragma once
// Values read from the DSP as the console shows them: eight a line after the
// address of the first, "0x%08X" words or "0x%04X" 16-bit elements; in JSON
// {"address", "width", "values"}.

#include <cstdint>
#include <vector>

#include "monitor/console/Command.h"

namespace console {

// bytes holds elements of unit bytes (2 or 4) in host order, read from
// address on (stepping by unit, or all at address when increment is false).
void PutValues(Reply& reply, uint32_t address, const std::vector<uint8_t>& bytes, int unit, bool increment = true);

}  // namespace console
