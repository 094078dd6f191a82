#include "mezzlib/pages/PageListBuilder.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "mezzlib/pages/PageFactory.h"

namespace vornex {
namespace {

// Makes the slot's page and its window.
std::unique_ptr<CVornexPage> MakeWindow(int32_t module, const PageSlot& slot, QWidget* parent) {
  std::unique_ptr<CVornexPage> page = MakePage(module, slot);
  if (!page->Create(parent)) throw std::runtime_error("no dialog template " + std::to_string(page->TemplateId()));
  // Hidden explicitly: a child not marked hidden would appear with its parent,
  // and the host shows one page at a time.
  page->hide();
  return page;
}

}  // namespace

PageList* CreatePageList(int32_t module, const std::vector<PageSlot>& tree, uint32_t capacity, QWidget* parent) {
  if (tree.size() > capacity) throw std::length_error("page tree larger than its list");
  std::unique_ptr<PageList, void (*)(PageList*)> list(AllocatePageList(capacity), &DestroyPageList);
  for (const PageSlot& slot : tree) {
    PageListEntry& entry = list->entries[list->count];
    entry.parent = slot.parent == kNoParent ? nullptr : list->entries[slot.parent].page;
    SetPageTitle(&entry, PageTitle(slot));
    entry.page = MakeWindow(module, slot, parent).release();
    ++list->count;
  }
  return list.release();
}

void DestroyPageList(PageList* list) {
  if (!list) return;
  // Deleting a page destroys its window with it.
  for (uint32_t i = 0; i < list->count; ++i) delete list->entries[i].page;
  FreePageList(list);
}

}  // namespace vornex
