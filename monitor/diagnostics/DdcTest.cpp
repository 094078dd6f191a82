/*
 * Drives DSP program 200 for the DDC and skew tests. A page picks a spec by its code, PageRun
 * turns it into a run, and Start writes the command block and interrupts the DSP. Poll reads
 * progress and the stall state from the live block, and End copies the result area and releases
 * the DSP. Start, Poll and End share one DspResidentTest and a StallWatch, which Start restarts.
 */
#include "monitor/diagnostics/DdcTest.h"

#include <algorithm>

#include "common/Status.h"
#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"

namespace monitor {

using namespace ddc_block;

namespace {
constexpr uint32_t kAllChips = 0xFFFF;
constexpr uint32_t kEmifb = boardmap::kEmifbCe0Base;
}  // namespace

// Only the DDC skew test (code 32) prepares the module; codes 16 and 32 take the skew report's
// legend.
const std::array<DdcTestSpec, 4> kDdcTests = {{
    {4, 1, 1, 511, false, false, 12512},
    {8, 1, 4095, 4095, false, false, 12513},
    {16, 2, 0xFFFF, 255, false, true, 12514},
    {32, 4, 0xFFFF, 15, true, true, 12515},
}};

const DdcTestSpec* DdcTestOf(uint32_t code) {
  for (const DdcTestSpec& spec : kDdcTests)
    if (spec.code == code) return &spec;
  return nullptr;
}

DdcRun PageRun(const DdcTestSpec& spec, bool loop) {
  return {spec.command, spec.a, spec.b, loop ? kDdcLoopPasses : kDdcSinglePasses, spec.prepareModule};
}

int64_t DdcWordsTested(const DspResult& r) {
  // Widened to 64 bits before multiplying: 3 passes and 100 words give 3 × 2048 + 100 = 6244.
  return static_cast<int64_t>(uint64_t{r.Word(kPassesDone)} * kDdcPassWords + r.Word(kWordsDone));
}

uint32_t DdcPercent(uint32_t passes, bool loop) {
  // 1234 passes give (1234 mod 1000) × 100 / 1000 = 23. A single run caps passes at 16, so 8 gives
  // 50 and 20 gives 100.
  if (loop) return (passes % kDdcLoopBarPasses) * 100 / kDdcLoopBarPasses;
  return std::min(passes, kDdcSinglePasses) * 100 / kDdcSinglePasses;
}

bool MezzanineAnswers(CBoardDevice& device) {
  return device.MapWindowAt(kEmifb) && device.MezzanineIsPresent() == S_OK;
}

bool PrepareModule(CBoardDevice& device) {
  if (!device.MapWindowAt(kEmifb)) return false;
  const bool loaded = device.ConfigLoadResource(kModuleConfiguration) >= 0;
  // The chips are synchronised even when the load failed, but the result is then false.
  return device.DeviceSynchro(kAllChips, 0) >= 0 && loaded;
}

bool DdcTest::Start(const DdcRun& run) {
  stall_.Restart();
  // A module that is not configured and synchronised gives the skew test
  // nothing to compare: it is not run at all.
  if (run.prepareModule && !PrepareModule(device_)) return false;
  // The results of an earlier run must not pass for this run's before the
  // program has cleared them.
  const BlockWord params[] = {{kWordsDone, 0}, {kPassesDone, 0}, {kErrors, 0}, {kEntryCount, 0},
                              {kCommand, run.command}, {kA, run.a}, {kB, run.b}};
  // Written after all the other block words.
  const BlockWord last[] = {{kPasses, run.passes}};
  return dsp_.Start(kDdcProgram, params, last);
}

DdcPoll DdcTest::Poll(bool loop) {
  DdcPoll poll;
  if (!dsp_.Mapped()) return poll;
  poll.passes = dsp_.ReadWord(kPassesDone);
  poll.errors = dsp_.ReadWord(kErrors);
  poll.percent = DdcPercent(poll.passes, loop);
  poll.stalled = stall_.Stalled(dsp_.ReadWord(kActivity));
  return poll;
}

bool DdcTest::End(DspResult* copy) {
  return dsp_.End(copy);
}

}  // namespace monitor
