#pragma once
// The DSP's memory-mapped registers through the board's register view. The
// caller keeps 0x01800000 <= D, D + 4 <= 0x02000000, D a multiple of 4, and
// checks HasRegisterView first.

#include <cstdint>

#include "boardlib/Board.h"
#include "driver/KestrelIo.h"
#include "platform/io/kestrel_io.h"

namespace xkestrel {

inline bool HasRegisterView(const Board& board) { return board.registerAddress != nullptr; }

inline volatile void* RegisterAt(const Board& board, uint32_t dspAddress) {
  return static_cast<char*>(board.registerAddress) + (dspAddress - boardmap::kRegisterViewBase);
}

inline void WriteRegister(const Board& board, uint32_t dspAddress, uint32_t value) {
  kio_write32(RegisterAt(board, dspAddress), value);
}

inline uint32_t ReadRegister(const Board& board, uint32_t dspAddress) {
  return kio_read32(RegisterAt(board, dspAddress));
}

}  // namespace xkestrel
