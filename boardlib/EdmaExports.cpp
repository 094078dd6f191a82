// The DSP's EDMA channels, reached through the register view.
#include "boardlib/BoardTable.h"
#include "boardlib/EdmaChannels.h"
#include "boardlib/XKESTREL.h"
#include "common/Status.h"

// An unknown board gives E_FAIL before any channel check, and channel here is a parameter set
// number, up to kEdmaParameterSets - 1.
int32_t XKESTREL_EDMA_SetConfig(uint32_t board, uint32_t channel, const EdmaChannelConfig* config) {
  const auto b = xkestrel::BoardTable::Find(board);
  return b ? xkestrel::EdmaSetConfig(*b, channel, config) : E_FAIL;
}

int32_t XKESTREL_EDMA_GetConfig(uint32_t board, uint32_t channel, EdmaChannelConfig* config) {
  const auto b = xkestrel::BoardTable::Find(board);
  return b ? xkestrel::EdmaGetConfig(*b, channel, config) : E_FAIL;
}

// Both out pointers are checked only after the channel and the register view.
int32_t XKESTREL_EDMA_Check(uint32_t board, uint32_t channel, uint32_t* pending, uint32_t* count) {
  const auto b = xkestrel::BoardTable::Find(board);
  return b ? xkestrel::EdmaCheck(*b, channel, pending, count) : E_FAIL;
}

// Any nonzero byEvent selects event triggering, not only 1.
int32_t XKESTREL_EDMA_Start(uint32_t board, uint32_t channel, uint32_t byEvent) {
  const auto b = xkestrel::BoardTable::Find(board);
  return b ? xkestrel::EdmaStart(*b, channel, byEvent != 0) : E_FAIL;
}

int32_t XKESTREL_EDMA_Stop(uint32_t board, uint32_t channel, uint32_t disableEvent) {
  const auto b = xkestrel::BoardTable::Find(board);
  return b ? xkestrel::EdmaStop(*b, channel, disableEvent != 0) : E_FAIL;
}
