#include "monitor/app/HelpContexts.h"

#include <iterator>

namespace monitor {

namespace {

constexpr uint32_t kModuleContext = 2010;
constexpr uint32_t kChipContexts[] = {2100, 2110, 2120};
constexpr uint32_t kChannelContexts[] = {2200, 2210, 2220, 2230, 2240};
constexpr uint32_t kChannels = 4;
constexpr uint32_t kPagesPerChip = std::size(kChipContexts) + kChannels * std::size(kChannelContexts);
constexpr uint32_t kChips = 4;

}  // namespace

// The first chip's page gets the chip context like the other three chips'
// pages do; 1300 would open the test-run topic on it.
uint32_t VornexHelpContext(uint32_t position) {
  if (position == 0) return kModuleContext;
  const uint32_t inChip = (position - 1) % kPagesPerChip;
  if (position - 1 >= kChips * kPagesPerChip) return kHelpGeneral;
  if (inChip < std::size(kChipContexts)) return kChipContexts[inChip];
  return kChannelContexts[(inChip - std::size(kChipContexts)) % std::size(kChannelContexts)];
}

}  // namespace monitor
