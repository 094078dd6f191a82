/* The library's header as a C program sees it. */
#include "boardlib/XKESTREL.h"

int XkestrelHeaderCheckC(void) {
  EdmaChannelConfig config = {0};
  struct PageList* list = 0;
  int32_t (*create)(uint32_t, struct PageList**, void*) = XKESTREL_CreatePages;
  InterruptHandler handler = 0;
  (void)list;
  (void)create;
  (void)handler;
  return (int)sizeof config;
}
