/*
 * Builds the flat list of page slots, with parents given as list indexes. It holds one module
 * page, then for each chip a chip page, its two chip children and four channel pages, each with
 * four children. Each parent is appended before its children, so its index is known when they are
 * added.
 */
#include "mezzlib/pages/PageTree.h"

#include <iterator>

namespace vornex {
namespace {

constexpr int32_t kChannels = 4;
constexpr PageKind kChipChildren[] = {PageKind::kRouting, PageKind::kDetector};
constexpr PageKind kChannelChildren[] = {PageKind::kInput, PageKind::kFiltering, PageKind::kAgc, PageKind::kOutput};
// 1 + 2 + 4 × (1 + 4) = 23 slots per chip.
static_assert(1 + std::size(kChipChildren) + kChannels * (1 + std::size(kChannelChildren)) == kPagesPerChip);

// Appends a slot; its index, for the children that follow.
int32_t Append(std::vector<PageSlot>* tree, const PageSlot& slot) {
  tree->push_back(slot);
  return static_cast<int32_t>(tree->size()) - 1;
}

void AppendChip(std::vector<PageSlot>* tree, int32_t chip) {
  const int32_t chipPage = Append(tree, {PageKind::kChip, chip, kNoChannel, kNoParent});
  for (PageKind kind : kChipChildren) Append(tree, {kind, chip, kNoChannel, chipPage});
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    const int32_t channelPage = Append(tree, {PageKind::kChannel, chip, channel, chipPage});
    for (PageKind kind : kChannelChildren) Append(tree, {kind, chip, channel, channelPage});
  }
}

}  // namespace

std::vector<PageSlot> PageTree(int32_t chipCount, const std::function<bool(int32_t)>& chipPresent) {
  std::vector<PageSlot> tree;
  Append(&tree, {PageKind::kModule, kNoChip, kNoChannel, kNoParent});
  // Stops at the first chip that chipPresent rejects; a chipCount of 0 or less leaves only the
  // module slot.
  for (int32_t chip = 0; chip < chipCount && chipPresent(chip); ++chip) AppendChip(&tree, chip);
  return tree;
}

}  // namespace vornex
