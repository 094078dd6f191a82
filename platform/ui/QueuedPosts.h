#pragma once
// Messages posted to the calling thread's windows that Qt has neither
// delivered nor dropped yet. While there are any, the thread's event loop
// does not count as waiting on the machine clock: a pass of the loop may end
// without delivering a message posted during it.

#include <atomic>

namespace ui::detail {

std::atomic<int>& QueuedPostsOfThisThread();

}  // namespace ui::detail
