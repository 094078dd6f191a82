#pragma once
// DSP words by the DSP access page's address classes (register view, the
// 16-bit external bus, the memory window), checked and told as the console's
// `read` and `write` do; the Python module reads and writes through them too.

#include <cstdint>

#include "monitor/core/DspBlock.h"

namespace console {

class Session;

// The largest value an element at address holds: 16 bits on the external
// bus (a wider one would lose its top half), else 32.
uint32_t ValueLimit(uint32_t address);
// A block of count elements from address: count within the page's block
// length and the block within one address class (UsageError naming ADDR,
// COUNT or VALUE).
void CheckValues(uint32_t address, uint64_t count, const char* countName);
// count elements from address (checked); BoardError when an access failed.
monitor::DspBlock ReadValues(Session& session, uint32_t address, uint32_t count);
// The block's elements from address on (checked); BoardError when an access
// failed. Returns how many went out.
uint32_t WriteValues(Session& session, uint32_t address, const monitor::DspBlock& block);

}  // namespace console
