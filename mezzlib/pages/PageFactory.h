#pragma once
// The page object and its titles for a slot of the page tree.

#include <memory>
#include <string>

#include "mezzlib/pages/CVornexPage.h"
#include "mezzlib/pages/PageTree.h"

namespace vornex {

// The slot's page class, for the module index; its window is not made yet.
std::unique_ptr<CVornexPage> MakePage(int32_t module, const PageSlot& slot);

// Where a title is shown: the host's page tree, or the library's own settings
// dialog, which names some pages more fully.
enum class TitleColumn { kHostTree, kOwnDialog };

// The title from the library's string table (UTF-8), numbered from 1 on the
// chip and channel pages.
std::string PageTitle(const PageSlot& slot, TitleColumn column = TitleColumn::kHostTree);

}  // namespace vornex
