#pragma once
// Filter chains the tests share.

#include "mezzlib/FilterChain.h"

namespace testing_support {

// Three 4-tap-kind stages decimating 16, 16 and 1: their buffers (512 + 64 + 32)
// do not fit the chip, so every check must refuse the chain.
inline vornex::FilterChainSettings OversizedChain() {
  vornex::FilterChainSettings big;
  for (int n = 0; n < 3; ++n) {
    big.stageOn[n] = true;
    big.stageKind[n] = 4;
  }
  big.stageDecimation[0] = 16;
  big.stageDecimation[1] = 16;
  big.stageDecimation[2] = 1;
  return big;
}

}  // namespace testing_support
