/*
 * Allocates, frees and fills page lists with calloc and free, so the two must be paired.
 */
#include "common/PageListEntry.h"

#include <cstdlib>
#include <cstring>
#include <new>

PageList* AllocatePageList(uint32_t capacity) {
  // Capacity 0 still gets room for the one entry the struct declares.
  const size_t entries = capacity == 0 ? 1 : capacity;
  const size_t bytes = offsetof(PageList, entries) + entries * sizeof(PageListEntry);
  void* block = std::calloc(1, bytes);
  if (!block) throw std::bad_alloc();
  return static_cast<PageList*>(block);
}

void FreePageList(PageList* list) { std::free(list); }

void SetPageTitle(PageListEntry* entry, std::string_view title) {
  size_t length = std::min(title.size(), sizeof entry->title - 1);
  // Never leave half a UTF-8 sequence at the end.
  while (length > 0 && length < title.size() && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80)
    --length;
  std::memcpy(entry->title, title.data(), length);
  entry->title[length] = '\0';
}
