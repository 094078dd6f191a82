#pragma once
// The DDC FIFO and channel skew tests, run by DSP program 200 over its
// command block (32-bit words):
//   0x00010000 command: 1 DDC FIFO sequence, 2 skew of the internal generator,
//              4 skew of the synchronised ISL5216 outputs
//   0x00010004 passes (0xFFFFFFFF: loop)   0x00010008 A   0x0001000C B
//   0x00010010 words done in the pass (a pass is 2048 words)
//   0x00010014 passes completed   0x00010018 activity counter
//   0x000100A0 error count   0x000100A4 entries recorded
//   0x000100B0 .. 0x000140EF entries {counter, previous or reference, read,
//              channel 0-31}; the program records at most 1024

#include <array>
#include <cstdint>

#include "monitor/diagnostics/DspResidentTest.h"
#include "monitor/diagnostics/DspResult.h"
#include "monitor/diagnostics/StallWatch.h"

namespace monitor {

inline constexpr uint32_t kDdcProgram = 200;
inline constexpr uint32_t kModuleConfiguration = 211;
inline constexpr uint32_t kDdcPassWords = 2048;
inline constexpr uint32_t kDdcSinglePasses = 16, kDdcLoopPasses = 0xFFFFFFFF, kDdcLoopBarPasses = 1000;

namespace ddc_block {
inline constexpr uint32_t kCommand = 0x00010000, kPasses = 0x00010004, kA = 0x00010008, kB = 0x0001000C,
                          kWordsDone = 0x00010010, kPassesDone = 0x00010014, kActivity = 0x00010018,
                          kErrors = 0x000100A0, kEntryCount = 0x000100A4, kEntries = 0x000100B0;
inline constexpr uint32_t kResultBytes = 0x140F0;
}  // namespace ddc_block

// What one run of program 200 is asked to do.
struct DdcRun {
  uint32_t command, a, b, passes;
  bool prepareModule;  // configuration 211 loaded and all chips synchronised first
};

// The four tests of the page "Синхронный интерфейс", by their run-state code.
struct DdcTestSpec {
  uint32_t code;  // 4 quick, 8 full, 16 skew, 32 DDC skew
  uint32_t command, a, b;
  bool prepareModule;
  bool skewReport;  // reference values: the skew report's legend
  uint32_t reportTitle;
};
extern const std::array<DdcTestSpec, 4> kDdcTests;
const DdcTestSpec* DdcTestOf(uint32_t code);
DdcRun PageRun(const DdcTestSpec& spec, bool loop);

// Words tested by the run a result copy holds: passes completed x 2048 +
// words done.
int64_t DdcWordsTested(const DspResult& result);

// The result area: DSP 0x00000000-0x000140EF, copied when a run ends with
// errors or is stopped.
inline constexpr ResultArea kDdcResultArea{ddc_block::kResultBytes, ddc_block::kErrors, ddc_block::kEntryCount,
                                           ddc_block::kEntries, &DdcWordsTested};
namespace ddc_block {
// Entries the copied area holds.
inline constexpr uint32_t kAreaEntries = AreaEntries(kDdcResultArea);
}  // namespace ddc_block

// The bar of a run: a single run's passes of 16; a loop run's passes
// mod 1000, one percent per ten passes.
uint32_t DdcPercent(uint32_t passes, bool loop);

// What a poll of the live block shows.
struct DdcPoll {
  uint32_t passes = 0;
  uint32_t errors = 0;
  uint32_t percent = 0;    // single: passes of 16; loop: passes mod 1000 in tenths
  bool stalled = false;    // the activity counter stood still by kTestPageStall
};

// A single run ends when its passes are done; any run ends when it hangs.
constexpr bool DdcRunEnds(const DdcPoll& poll, bool single) { return (single && poll.percent == 100) || poll.stalled; }
// A run that could not start (nothing to copy) or whose program stopped
// working has not passed: it waited in vain.
constexpr bool DdcWaitedInVain(bool copied, const DdcPoll& poll) { return !copied || poll.stalled; }

// Whether the mezzanine answers as one (the window is left at 0x60000000):
// only then may the DDC tests run.
bool MezzanineAnswers(CBoardDevice& device);

// Loads the module configuration 211 into the chips and synchronises them
// all (window mapped at 0x60000000). False when either failed.
bool PrepareModule(CBoardDevice& device);

class DdcTest {
 public:
  explicit DdcTest(CBoardDevice& device) : device_(device), dsp_(device) {}

  // Prepares the module when asked, loads and starts program 200, writes the
  // block and interrupts the DSP. False when a step failed; a module that
  // could not be prepared leaves the DSP and its program untouched.
  bool Start(const DdcRun& run);
  DdcPoll Poll(bool loop);
  uint32_t ReadWord(uint32_t dspAddress) const { return dsp_.ReadWord(dspAddress); }
  // Ends the run: copies the result area when asked (and the window is
  // mapped), unmaps, resets the DSP. False when nothing could be copied.
  bool End(DspResult* copy);

 private:
  CBoardDevice& device_;
  DspResidentTest dsp_;
  StallWatch stall_{kTestPageStall};
};

}  // namespace monitor
