#pragma once
// The ADC FIFO's counter test mode delivers a 16-bit counter: every word is
// its predecessor plus one, 0 after 0xFFFF. The first words of a block are
// not checked (the FIFO's read pipeline may still hold older words there).

#include <cstdint>
#include <span>

#include "monitor/diagnostics/TestContext.h"

namespace monitor {

constexpr bool CounterFollows(uint32_t previous, uint32_t value) { return value == ((previous + 1) & 0xFFFF); }

// Checks words[first .. end) against their predecessors; returns the number
// of failures. With a context, each failing index goes into its fail list
// (the first 100 of the pass) and its error count.
uint32_t CheckCounterWords(std::span<const uint32_t> words, uint32_t first, TestContext* record);

}  // namespace monitor
