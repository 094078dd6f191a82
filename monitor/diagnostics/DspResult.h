#pragma once
// The copy of DSP memory from address 0 to the end of a resident test
// program's result area, taken when a run ends with errors or is stopped; the
// reports read the block and the error entries from it at their DSP
// addresses. One type for every resident program: each gives its area.

#include <cstdint>
#include <span>
#include <vector>

#include "monitor/diagnostics/CTestReport.h"

namespace monitor {

class DspResult;

// Where a program leaves its results (DSP addresses).
struct ResultArea {
  uint32_t bytes;       // copied from DSP address 0
  uint32_t errors;      // the error count
  uint32_t entryCount;  // the entries recorded, as the DSP claims
  uint32_t entries;     // the first entry; the entries run to the area's end
  int64_t (*wordsTested)(const DspResult& result);
};

// Entries an area holds.
constexpr uint32_t AreaEntries(const ResultArea& area) {
  return (area.bytes - area.entries) / sizeof(DspErrorEntry);
}

class DspResult {
 public:
  explicit DspResult(const ResultArea& area) : area_(&area), words_(area.bytes / 4) {}

  std::span<uint32_t> Words() { return words_; }
  void Clear();
  uint32_t Word(uint32_t dspAddress) const { return words_[dspAddress / 4]; }
  uint32_t ErrorCount() const { return Word(area_->errors); }
  // What the DSP claims, unchecked; Entries() holds no more than the area.
  uint32_t EntryCount() const { return Word(area_->entryCount); }
  std::span<const DspErrorEntry> Entries() const;
  int64_t WordsTested() const { return area_->wordsTested(*this); }

 private:
  const ResultArea* area_;
  std::vector<uint32_t> words_;
};

}  // namespace monitor
