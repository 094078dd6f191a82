#pragma once
// The page list a library hands to the host: a uint32 entry count followed by
// the entries {page, parent page (null for a top-level page), title (80 bytes,
// zero-terminated)}. On a 64-bit host the page pointers are pointer-sized, so
// an entry is 96 bytes and the entries start at offset 8 (after 4 bytes of
// padding behind the count) instead of 88-byte entries at offset 4.
// The library that made a list frees it.

#include <cstddef>
#include <cstdint>
#include <string_view>

class CSAPrefsSubDlg;

struct PageListEntry {
  CSAPrefsSubDlg* page;
  CSAPrefsSubDlg* parent;
  char title[80];
};

struct PageList {
  uint32_t count;
  PageListEntry entries[1];  // count entries; the block is allocated for them
};

static_assert(offsetof(PageListEntry, title) == 2 * sizeof(void*));
static_assert(sizeof(PageListEntry) == 2 * sizeof(void*) + 80);

// A zeroed list with room for capacity entries and count 0; free it with FreePageList.
PageList* AllocatePageList(uint32_t capacity);
void FreePageList(PageList* list);

// Stores title, cut at a character boundary to fit the 79 bytes before the terminator.
void SetPageTitle(PageListEntry* entry, std::string_view title);
