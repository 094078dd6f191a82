#pragma once
// The 16 board slots of the process, one per board number.

#include <cstdint>
#include <memory>

#include "boardlib/Board.h"

namespace xkestrel {

inline constexpr uint32_t kBoardCount = 16;

namespace BoardTable {

// The board in slot n; null for an empty slot or a number above 15.
std::shared_ptr<Board> Find(uint32_t n);
// Puts `board` into slot n (n below 16).
void Store(uint32_t n, std::shared_ptr<Board> board);
// Empties slot n and hands back what it held.
std::shared_ptr<Board> Take(uint32_t n);

}  // namespace BoardTable
}  // namespace xkestrel
