#pragma once
// The order and hierarchy of a module's property pages: the module page, then
// for each present chip its chip page with a routing page, a detector page and
// four channel pages, each channel page with its input, filtering, AGC and
// output pages. Plain data, so the shape holds for any chip population.

#include <cstdint>
#include <functional>
#include <vector>

namespace vornex {

enum class PageKind { kModule, kChip, kRouting, kDetector, kChannel, kInput, kFiltering, kAgc, kOutput };

inline constexpr int32_t kNoChip = -1;
inline constexpr int32_t kNoChannel = -1;
inline constexpr int32_t kNoParent = -1;
inline constexpr int32_t kPagesPerChip = 23;

struct PageSlot {
  PageKind kind;
  int32_t chip;     // kNoChip on the module page
  int32_t channel;  // kNoChannel above the channel pages
  int32_t parent;   // index of the parent page's slot, kNoParent for a top-level page
  bool operator==(const PageSlot&) const = default;
};

// Chips 0, 1, ... as long as k < chipCount and chip k is present: the first
// missing chip ends the tree, so the pages never skip a chip.
std::vector<PageSlot> PageTree(int32_t chipCount, const std::function<bool(int32_t)>& chipPresent);

// The entries a host's list is allocated for with chipCount chips.
inline uint32_t PageCapacity(int32_t chipCount) {
  return 1 + static_cast<uint32_t>(kPagesPerChip * (chipCount > 0 ? chipCount : 0));
}

}  // namespace vornex
