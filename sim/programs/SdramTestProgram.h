#pragma once
// Program 206, the SDRAM test, as the board model plays it. It waits for a
// host interrupt, then runs the command in its block at 0x00010000:
//   0x00010000 command: 1 quick (pattern fill of the range, then verify),
//              2 full (quick, then a walking-ones and a walking-zeros fill and
//              verify: word i holds 1 << (i mod 32), then its complement)
//   0x00010004 passes; 0xFFFF loops until reset (0xFFFFFFFF is a count)
//   0x00010010 / 0x00010014 start and end of the range, byte offsets into
//              the SDRAM (boardmap::kSdramBase)
//   0x00010020 progress count of the pass (0 at its start, steps of 512,
//              (end - start) / 4 when it is complete)
//   0x00010024 passes completed   0x00010030 failing reads
//   0x00010034 entries recorded   0x00010040 up to 1024 entries of
//              {DSP address, written, read, 0}
// Every read and write goes over the DSP's bus to the model's SDRAM.

#include <cstdint>

#include "sim/ProgramModel.h"

namespace sim {

class SdramTestProgram final : public ProgramModel {
 public:
  static constexpr uint32_t kCommand = 0x00010000, kPasses = 0x00010004, kStart = 0x00010010, kEnd = 0x00010014,
                            kProgress = 0x00010020, kPassesDone = 0x00010024, kErrors = 0x00010030,
                            kEntryCount = 0x00010034, kEntries = 0x00010040;
  static constexpr uint32_t kMaxEntries = 1024, kStep = 512;
  static constexpr uint32_t kQuick = 1, kFull = 2;
  static constexpr uint32_t kLoopPasses = 0xFFFF;

  static constexpr uint32_t kProgramId = 206;

  explicit SdramTestProgram(RunStall stall = {}) : stall_(stall) {}
  const char* Name() const override { return "SDRAM test"; }
  void Run(ProgramContext& context) override;

 private:
  RunStall stall_;
};

}  // namespace sim
