#include "boardlib/BoardTable.h"

#include <array>
#include <mutex>
#include <utility>

namespace xkestrel::BoardTable {
namespace {

// Callers never open and close one number concurrently; the lock only keeps
// the interrupt threads' look-ups from racing a slot that changes.
std::mutex gLock;
using Slots = std::array<std::shared_ptr<Board>, kBoardCount>;
// Never destroyed: boards a program leaves open at exit are not torn down
// behind the platform's back while it shuts down.
Slots& gSlots = *new Slots;

}  // namespace

std::shared_ptr<Board> Find(uint32_t n) {
  if (n >= kBoardCount) return nullptr;
  std::lock_guard lock(gLock);
  return gSlots[n];
}

void Store(uint32_t n, std::shared_ptr<Board> board) {
  std::lock_guard lock(gLock);
  gSlots.at(n) = std::move(board);
}

std::shared_ptr<Board> Take(uint32_t n) {
  std::lock_guard lock(gLock);
  return std::exchange(gSlots.at(n), nullptr);
}

}  // namespace xkestrel::BoardTable
