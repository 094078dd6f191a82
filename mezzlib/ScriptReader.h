#pragma once
// "wr216" register scripts, as the chip maker's evaluation program writes them
// for its own board: one chip register write per line.

#include <cstdint>
#include <string>

#include "mezzlib/vornex.h"

namespace vornex {

inline constexpr int kScriptLines = 1430;

// Stores every write of the script into the chip configuration; words the
// script does not name keep what the caller put there (the chip page starts
// from the chip's stored configuration). E_FAIL for a missing file, a line that
// is no register write, an address outside the chip's configuration, or fewer
// than 1430 lines; the configuration is then left as it was and *error (when
// given) names the line and what is wrong with it.
//
// A line is "wr216", a board base address "0x" + hex, a decimal chip number,
// a register address "0x" + hex and a value "0x" + hex, separated by blanks:
// every field whole, the hex ones within 32 bits, nothing after the value.
int32_t ReadScriptFile(const char* path, ChipConfig* config, std::string* error = nullptr);

// The configuration word of a chip register address, or nullptr when the
// configuration holds no such register.
uint32_t* ScriptTarget(ChipConfig* config, uint32_t address);

}  // namespace vornex
