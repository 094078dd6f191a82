// Opening and closing boards, and what an open board reports about itself.
#include <new>

#include "boardlib/BoardTable.h"
#include "boardlib/XKESTREL.h"
#include "common/Status.h"

namespace {

using xkestrel::Board;
namespace BoardTable = xkestrel::BoardTable;

// Stops the board's interrupt thread and releases the board. A thread still
// inside a handler after the wait keeps the board until it leaves.
void TearDown(uint32_t board) {
  std::shared_ptr<Board> old = BoardTable::Take(board);
  if (old) old->StopInterruptThread();
}

}  // namespace

int32_t XKESTREL_Init(uint32_t board) {
  if (board >= xkestrel::kBoardCount) return E_FAIL;
  TearDown(board);
  std::shared_ptr<Board> opened;
  try {
    opened = std::make_shared<Board>(board);
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
  const int32_t status = Board::Open(opened);
  // Kept also when the open failed, so that XKESTREL_IsPresent can tell.
  BoardTable::Store(board, std::move(opened));
  return status;
}

int32_t XKESTREL_Done(uint32_t board) {
  if (board >= xkestrel::kBoardCount) return E_FAIL;
  TearDown(board);
  return S_OK;
}

int32_t XKESTREL_IsPresent(uint32_t board) {
  const auto b = BoardTable::Find(board);
  if (!b) return E_FAIL;
  return b->IsOpen() ? S_OK : S_FALSE;
}

int32_t XKESTREL_GetConfig(uint32_t board, uint32_t* record) {
  const auto b = BoardTable::Find(board);
  if (!b) return E_FAIL;
  if (record == nullptr) return E_INVALIDARG;
  record[1] = b->configuration;
  return S_OK;
}
