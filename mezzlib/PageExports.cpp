// The page exports: the host's page tree gets the module's property pages as a
// page list that this library owns and frees when the host hands it back.

#include <utility>

#include "mezzlib/ModuleTable.h"
#include "mezzlib/pages/PageListBuilder.h"
#include "mezzlib/pages/PageTree.h"
#include "mezzlib/vornex.h"

using vornex::CVORNEX;

namespace {

// The module page, then the pages of each present chip the device query counts.
PageList* ModulePages(int32_t module, CVORNEX& object, QWidget* parent) {
  int32_t chips = 0;  // a failed query leaves no chip pages
  object.QueryDevices(&chips);
  const auto tree = vornex::PageTree(chips, [&](int32_t chip) { return object.ChipPresent(chip); });
  return vornex::CreatePageList(module, tree, vornex::PageCapacity(chips), parent);
}

}  // namespace

VORNEX_API int32_t VORNEX_CreatePages(int32_t module, PageList** list, void* parent) {
  if (!list) return VORNEX_E_INVALIDARG;
  vornex::DestroyPageList(std::exchange(*list, nullptr));
  const std::shared_ptr<CVORNEX> object = vornex::ModuleTable::At(module);
  if (!object) return VORNEX_E_FAIL;
  try {
    // A module that does not answer still gets a list, an empty one.
    *list = object->IsPresent() < 0 ? AllocatePageList(0)
                                    : ModulePages(module, *object, static_cast<QWidget*>(parent));
  } catch (...) {
    return VORNEX_E_FAIL;
  }
  return VORNEX_S_OK;
}

// The pages belong to the library, not to the module object: the list is freed
// whatever became of the module since.
VORNEX_API int32_t VORNEX_DestroyPages(int32_t, PageList** list) {
  if (!list) return VORNEX_E_INVALIDARG;
  vornex::DestroyPageList(std::exchange(*list, nullptr));
  return VORNEX_S_OK;
}
