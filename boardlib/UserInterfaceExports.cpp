// The library has no dialog and no pages of its own; these exports keep the
// host's page-list protocol.
#include <new>

#include "boardlib/BoardTable.h"
#include "boardlib/XKESTREL.h"
#include "common/PageListEntry.h"
#include "common/Status.h"

namespace {

// Lists made here never hold a page; one that does was not made here.
int32_t Release(PageList** list) {
  if (*list == nullptr) return S_OK;
  if ((*list)->count != 0) return E_FAIL;
  FreePageList(*list);
  *list = nullptr;
  return S_OK;
}

}  // namespace

int32_t XKESTREL_ConfigDialog(uint32_t board, void*) {
  return xkestrel::BoardTable::Find(board) ? S_OK : E_FAIL;
}

int32_t XKESTREL_CreatePages(uint32_t board, PageList** list, void*) {
  if (!xkestrel::BoardTable::Find(board)) return E_FAIL;
  if (list == nullptr) return E_INVALIDARG;
  if (const int32_t status = Release(list); status != S_OK) return status;
  try {
    *list = AllocatePageList(0);
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
  return S_OK;
}

int32_t XKESTREL_DestroyPages(uint32_t board, PageList** list) {
  if (!xkestrel::BoardTable::Find(board)) return E_FAIL;
  if (list == nullptr) return E_INVALIDARG;
  return Release(list);
}
