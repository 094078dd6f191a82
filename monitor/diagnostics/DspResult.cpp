/*
 * Zeros the copy and views its error entries in place.
 */
#include "monitor/diagnostics/DspResult.h"

#include <algorithm>

namespace monitor {

void DspResult::Clear() { std::ranges::fill(words_, 0); }

std::span<const DspErrorEntry> DspResult::Entries() const {
  const auto* first = reinterpret_cast<const DspErrorEntry*>(&words_[area_->entries / 4]);
  // The SDRAM area caps a claimed 5000 at 1024.
  return {first, std::min<size_t>(EntryCount(), AreaEntries(*area_))};
}

}  // namespace monitor
