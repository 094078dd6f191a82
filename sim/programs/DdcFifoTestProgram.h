#pragma once
// Program 200, the DDC FIFO and channel skew tests, as the board model plays
// it. It waits for a host interrupt, then runs the command in its block:
//   0x00010000 command   0x00010004 passes (0xFFFFFFFF loops until reset; 0xFFFF is a count)
//   0x00010008 A         0x0001000C B
//   0x00010010 words done in the pass (2048 words a pass)
//   0x00010014 passes completed   0x00010018 activity counter (one step per
//              block of words checked; it stands still while the program waits)
//   0x000100A0 errors   0x000100A4 entries recorded   0x000100B0 up to 1024
//              entries {word counter, previous or reference, read, channel}
// The words come from FPGA2's DDC FIFO, frames of 16 words, one per DDC
// channel (the channel of an entry is the word's slot in its frame).
//
// What A and B mean:
//   command 1 (FIFO sequence): FPGA2's test counter is loaded with step A
//     and top value B; every word must be the previous word plus A, wrapping
//     past B to 0. Quick: A 1, B 511; full: A 4095, B 4095, so that every
//     data line toggles. Entries hold the previous word.
//   commands 2 (internal generator) and 4 (synchronised ISL5216 outputs,
//     the FIFO carrying each channel's I words): A masks the bits compared,
//     B is the largest difference (as a signed 16-bit number) a channel's
//     word may have from its reference (DdcSkewCheck: for command 2 the
//     median of the frame's sixteen words; for command 4 the median of the
//     same channel on the four chips, brought to one level, since channels
//     tuned apart never agree in value). The words of a pass are checked
//     when the pass ends. Entries hold the reference.
//   A word the FIFO loses puts the frames after it out of line: FPGA2's
//   frame-start bit shows it after the block, which the skew commands then
//   leave out and read up to the next frame's start. A lost word is the
//   sequence test's to find.

#include <cstdint>

#include "sim/ProgramModel.h"

namespace sim {

class DdcFifoTestProgram final : public ProgramModel {
 public:
  static constexpr uint32_t kCommand = 0x00010000, kPasses = 0x00010004, kA = 0x00010008, kB = 0x0001000C,
                            kWordsDone = 0x00010010, kPassesDone = 0x00010014, kActivity = 0x00010018,
                            kErrors = 0x000100A0, kEntryCount = 0x000100A4, kEntries = 0x000100B0;
  static constexpr uint32_t kProgramId = 200, kPassWords = 2048, kMaxEntries = 1024;
  static constexpr uint32_t kSequence = 1, kGeneratorSkew = 2, kIslSkew = 4;
  static constexpr uint32_t kLoopPasses = 0xFFFFFFFF;

  explicit DdcFifoTestProgram(RunStall stall = {}) : stall_(stall) {}
  const char* Name() const override { return "DDC FIFO test"; }
  void Run(ProgramContext& context) override;

 private:
  RunStall stall_;
};

}  // namespace sim
