/*
 * Drives program 206 through the resident-test host: writes its command block, reads progress and
 * errors from the live block each poll, and counts words tested from block values.
 */
#include "monitor/diagnostics/SdramTest.h"

#include <algorithm>

namespace monitor {

using namespace sdram_block;

uint64_t SdramWordsDone(uint32_t start, uint32_t end, uint32_t passesDone, uint32_t progress) {
  const uint64_t passLength = uint64_t{end - start} / 4;
  uint64_t inPass = std::min<uint64_t>(progress, passLength);
  // A full count is already in passesDone: 2 passes with progress at length give 2 lengths, not 3.
  if (inPass == passLength && passesDone != 0) inPass = 0;
  return passLength * passesDone + inPass;
}

int64_t SdramWordsTested(const DspResult& r) {
  return static_cast<int64_t>(SdramWordsDone(r.Word(kStart), r.Word(kEnd), r.Word(kPassesDone), r.Word(kProgress)));
}

bool SdramTest::Start(uint32_t command, bool loop) {
  advanced_ = false;
  // The watch counts from 0 again.
  stall_.Restart();
  const BlockWord params[] = {{kStart, 0}, {kEnd, kSdramRangeEnd}, {kParam2, 0}, {kParam3, 0xFFFFFFFF}};
  const BlockWord last[] = {{kCommand, command}, {kPasses, loop ? kSdramLoopPasses : 1}};
  return dsp_.Start(kSdramProgram, params, last);
}

SdramPoll SdramTest::Poll() {
  SdramPoll poll;
  // Unmapped: a zeroed poll, never advanced.
  if (!dsp_.Mapped()) return poll;
  const uint32_t words = (dsp_.ReadWord(kEnd) - dsp_.ReadWord(kStart)) >> 2;
  const uint32_t progress = dsp_.ReadWord(kProgress);
  // A count past the pass length, or a pass length of 0, shows as a full bar.
  poll.percent = words == 0 ? 100 : static_cast<uint32_t>(std::min<uint64_t>(uint64_t{progress} * 100 / words, 100));
  poll.errors = dsp_.ReadWord(kErrors);
  const uint32_t passes = dsp_.ReadWord(kPassesDone);
  // Once set, advanced stays set until Start.
  advanced_ = advanced_ || progress != 0 || passes != 0 || poll.errors != 0;
  poll.advanced = advanced_;
  // Passes in the high half: a new pass at the same count still moves.
  poll.stalled = stall_.Stalled(uint64_t{passes} << 32 | progress);
  return poll;
}

bool SdramTest::End(DspResult* copy) {
  return dsp_.End(copy);
}

}  // namespace monitor
