#pragma once
// The loop both signal programs share: fill the blocks once at start, then on
// every host interrupt whose status word asks for blocks (bit 0), fetch the
// next set and answer by clearing bits 0 and 1, or leave bit 1 set when the
// set could not be taken. A whole set is written before the answer, so a
// reader that looks right after it never sees half of one.

#include <cstdint>
#include <functional>

#include "sim/ProgramModel.h"

namespace sim {

struct SignalProgramLayout {
  uint32_t status;
  uint32_t request, error;  // status bits
};

// acquire: takes and writes one set of blocks; false when it could not.
void RunSignalProgram(ProgramContext& context, const SignalProgramLayout& layout,
                      const std::function<bool(ProgramContext&)>& acquire);

}  // namespace sim
