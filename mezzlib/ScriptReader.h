#pragma once
// "wr216" register scripts, as the chip maker's evaluation program writes them
// for its own board: one chip register write per line.

#include <cstdint>

#include "mezzlib/vornex.h"

namespace vornex {

inline constexpr int kScriptLines = 1430;

// Stores every write of the script into the chip configuration; words the
// script does not name keep what the caller put there (the chip page starts
// from the chip's stored configuration). E_FAIL for a missing file, a line that
// is no register write, an address outside the chip's configuration, or fewer
// than 1430 lines.
int32_t ReadScriptFile(const char* path, ChipConfig* config);

// The configuration word of a chip register address, or nullptr when the
// configuration holds no such register.
uint32_t* ScriptTarget(ChipConfig* config, uint32_t address);

}  // namespace vornex
