#pragma once
// The SDRAM tests, run by DSP program 206 over its command block:
//   0x00010000 command (1 quick, 2 full)   0x00010004 passes (1, or 0xFFFF: loop)
//   0x00010010 range start   0x00010014 range end   0x00010018 0   0x0001001C 0xFFFFFFFF
//   0x00010020 progress count of the pass (steps of 512, complete at (end - start) / 4)
//   0x00010024 passes completed   0x00010030 error count   0x00010034 entries recorded
//   0x00010040 .. 0x0001403F up to 1024 entries {address, written, read, unused}

#include <cstdint>

#include "monitor/diagnostics/DspResidentTest.h"
#include "monitor/diagnostics/DspResult.h"
#include "monitor/diagnostics/StallWatch.h"

namespace monitor {

inline constexpr uint32_t kSdramProgram = 206;
inline constexpr uint32_t kSdramQuick = 1, kSdramFull = 2;
inline constexpr uint32_t kSdramLoopPasses = 0xFFFF;
inline constexpr uint32_t kSdramRangeEnd = 0x08000000;
inline constexpr uint32_t kSdramEntries = 1024;

namespace sdram_block {
inline constexpr uint32_t kCommand = 0x00010000, kPasses = 0x00010004, kStart = 0x00010010, kEnd = 0x00010014,
                          kParam2 = 0x00010018, kParam3 = 0x0001001C, kProgress = 0x00010020,
                          kPassesDone = 0x00010024, kErrors = 0x00010030, kEntryCount = 0x00010034,
                          kEntries = 0x00010040;
inline constexpr uint32_t kResultBytes = 0x14040;
}  // namespace sdram_block

// Words tested in a run of [start, end): a complete pass is counted once
// (the program leaves the progress count at the pass length after counting
// the pass), a count past the pass length counts as the pass length; in 64
// bits, so a 128 MB range cannot overflow.
uint64_t SdramWordsDone(uint32_t start, uint32_t end, uint32_t passesDone, uint32_t progress);

// Words tested by the run a result copy holds: ((end - start) x passes
// completed) / 4 + progress count.
int64_t SdramWordsTested(const DspResult& result);

// The result area: DSP 0x00000000-0x0001403F, copied when a run ends with
// errors or is stopped.
inline constexpr ResultArea kSdramResultArea{sdram_block::kResultBytes, sdram_block::kErrors,
                                             sdram_block::kEntryCount, sdram_block::kEntries, &SdramWordsTested};
static_assert(AreaEntries(kSdramResultArea) == kSdramEntries);

// What a poll of the live block shows.
struct SdramPoll {
  uint32_t percent = 0;  // of the current pass, at most 100
  uint32_t errors = 0;
  bool advanced = false;  // the program has shown any progress since the start
  bool stalled = false;   // the progress stood still by kTestPageStall: the program hangs
};

// A single run ends when its pass is complete; any run ends when it hangs.
constexpr bool SdramRunEnds(const SdramPoll& poll, bool single) { return (single && poll.percent == 100) || poll.stalled; }
// A run that never got going, hung, or left nothing to copy has not passed:
// it waited in vain.
constexpr bool SdramWaitedInVain(bool copied, const SdramPoll& poll) { return !copied || !poll.advanced || poll.stalled; }

class SdramTest {
 public:
  explicit SdramTest(CBoardDevice& device) : dsp_(device) {}

  // Loads program 206 and starts a quick or full run, one pass or a loop.
  bool Start(uint32_t command, bool loop);
  SdramPoll Poll();
  uint32_t ReadWord(uint32_t dspAddress) const { return dsp_.ReadWord(dspAddress); }
  // Ends the run: copies the result area when asked (and the window is
  // mapped), unmaps, resets the DSP. False when nothing could be copied.
  bool End(DspResult* copy);

 private:
  DspResidentTest dsp_;
  bool advanced_ = false;
  StallWatch stall_{kTestPageStall};
};

}  // namespace monitor
