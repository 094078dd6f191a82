/*
 * Counts words that break the 16-bit counter sequence, optionally recording them in a context.
 */
#include "monitor/diagnostics/FifoCounterRule.h"

namespace monitor {

uint32_t CheckCounterWords(std::span<const uint32_t> words, uint32_t first, TestContext* record) {
  uint32_t failures = 0;
  // A first of 0 starts at 1: word 0 has no predecessor.
  for (size_t j = first == 0 ? 1 : first; j < words.size(); ++j) {
    if (CounterFollows(words[j - 1], words[j])) continue;
    ++failures;
    if (!record) continue;
    if (record->failListCount < kFailListSize) record->failList[record->failListCount++] = static_cast<uint32_t>(j);
    ++record->errorCount;
  }
  return failures;
}

}  // namespace monitor
