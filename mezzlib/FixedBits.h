#pragma once
// The bits of a chip configuration that the VORNEX module fixes: wired pins and
// modes the module's board layout does not allow to change. Kept as a mask and
// a value block shaped like a chip configuration.

#include "mezzlib/vornex.h"

namespace vornex {

struct FixedBits {
  ChipConfig mask;
  ChipConfig value;
};

// Fills both blocks from the module's table (all other words zero).
void FillFixedBits(FixedBits* fixed);

// word = (word & ~mask) | value for every control and global word whose mask is
// nonzero. Instruction and coefficient words are never touched.
void ApplyFixedBits(const FixedBits& fixed, ChipConfig* chip);

}  // namespace vornex
