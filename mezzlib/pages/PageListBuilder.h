#pragma once
// The page list handed to the host: every page of a page tree made, with its
// window, and the list that frees them again.

#include <cstdint>
#include <vector>

#include "common/PageListEntry.h"
#include "mezzlib/pages/PageTree.h"

class QWidget;

namespace vornex {

// Makes each slot's page and its hidden window, a child of parent (a top-level
// window when parent is null), in a list allocated for capacity entries.
// Throws when a page cannot be made; what was made by then is freed.
PageList* CreatePageList(int32_t module, const std::vector<PageSlot>& tree, uint32_t capacity, QWidget* parent);

// Destroys every page with its window and frees the list; null is accepted.
void DestroyPageList(PageList* list);

}  // namespace vornex
