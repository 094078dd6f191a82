#pragma once
// A channel's filter chain as the mezzanine library encodes it from the
// filtering page's settings, written into a chip of the model: the model then
// runs the very program the library would load.

#include "mezzlib/FilterChain.h"
#include "tests/sim/ModuleAccess.h"

namespace simtest {

struct LibraryChain {
  bool accepted;  // the library's own check of the chain
};

// Sets the channel up as SetUpChannel does (its half-band stages are then
// replaced), then writes the library's program and registers 0x07, 0x08,
// 0x0A and 0x0C for `chain`.
LibraryChain WriteLibraryChain(ModuleAccess& module, unsigned chip, unsigned channel, const ChannelSetup& setup,
                               const vornex::FilterChainSettings& chain);

}  // namespace simtest
