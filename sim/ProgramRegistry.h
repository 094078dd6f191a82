#pragma once
// The program models the board knows, keyed by the id in an image's signature.

#include <cstdint>
#include <memory>

#include "sim/ProgramModel.h"
#include "sim/ProgramSignature.h"
#include "sim/SimConfig.h"

namespace sim {

// The model for the signature words read from DSP memory at
// kProgramSignatureAddress, or nullptr (an unknown or missing signature); it
// plays the board's faults that concern programs.
std::unique_ptr<ProgramModel> CreateProgramModel(const uint32_t (&signature)[4], const Faults& faults);

}  // namespace sim
