#pragma once
// The DSP's EDMA channels through the register view: parameter sets and the
// per-channel bits of the channel registers, low half (channels 0-31) and
// high half (32-63).

#include <cstdint>

#include "boardlib/Board.h"
#include "boardlib/XKESTREL.h"
#include "common/C6416Registers.h"

namespace xkestrel {

inline constexpr uint32_t kEdmaChannels = 64;
inline constexpr uint32_t kEdmaParameterSets = c6416::edma::kParameterSets;

// Each returns E_INVALIDARG for a channel (set) out of range or a null record,
// E_FAIL without a register view, else S_OK.
int32_t EdmaSetConfig(const Board& board, uint32_t set, const EdmaChannelConfig* config);
int32_t EdmaGetConfig(const Board& board, uint32_t channel, EdmaChannelConfig* config);
int32_t EdmaCheck(const Board& board, uint32_t channel, uint32_t* pending, uint32_t* count);
int32_t EdmaStart(const Board& board, uint32_t channel, bool byEvent);
int32_t EdmaStop(const Board& board, uint32_t channel, bool disableEvent);

}  // namespace xkestrel
