#include "sim/programs/DdcFifoTestProgram.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "sim/DdcFifo.h"
#include "sim/Mezzanine.h"
#include "sim/programs/DdcSkewCheck.h"

namespace sim {

namespace {

constexpr uint32_t kFpga2 = 0x60100000;
constexpr uint32_t Register(uint32_t reg) { return kFpga2 + Mezzanine::Offset(reg); }
constexpr uint32_t kBlockWords = 64;  // words between looks at the FIFO and the block
constexpr uint32_t kFrame = DdcFifo::kSlots;

bool Endless(uint32_t passes) { return passes == 0xFFFFFFFF; }

class DdcRun {
 public:
  DdcRun(ProgramContext& c, uint32_t command) : c_(c), command_(command) {
    a_ = c.ReadWord(DdcFifoTestProgram::kA);
    b_ = c.ReadWord(DdcFifoTestProgram::kB);
    const uint16_t source = command == DdcFifoTestProgram::kSequence         ? DdcFifo::kCounter
                            : command == DdcFifoTestProgram::kGeneratorSkew ? DdcFifo::kGenerator
                                                                             : DdcFifo::kDdc;
    c.Write16(Register(Mezzanine::kDdcStep), static_cast<uint16_t>(a_));
    c.Write16(Register(Mezzanine::kDdcTop), static_cast<uint16_t>(b_));
    c.Write16(Register(Mezzanine::kDdcControl), source | DdcFifo::kClear);
  }

  // One pass of 2048 words; false when the DSP was reset meanwhile.
  bool Pass() {
    for (uint32_t j = 0; j < DdcFifoTestProgram::kPassWords; j += kBlockWords) {
      if (!WaitForData()) return false;
      std::array<uint16_t, kBlockWords> block{};
      c_.ReadPort16(Register(Mezzanine::kDdcFifoData), block.data(), block.size());
      if (command_ == DdcFifoTestProgram::kSequence) {
        for (uint16_t word : block) CheckSequence(word_++, word);
      } else if (!TakeFrames(block)) {
        return false;
      }
      c_.WriteWord(DdcFifoTestProgram::kWordsDone, j + kBlockWords);
      c_.WriteWord(DdcFifoTestProgram::kActivity, ++activity_);
      if (!c_.Wait(std::chrono::microseconds(0))) return false;
    }
    if (command_ != DdcFifoTestProgram::kSequence) CheckFrames();
    return true;
  }

 private:
  // The FIFO's data-ready bit; while it is clear the program waits and its
  // activity counter stands still.
  bool WaitForData() {
    while ((c_.Read16(Register(Mezzanine::kDdcStatus)) & Mezzanine::kDdcReady) == 0)
      if (!c_.Wait(std::chrono::milliseconds(1))) return false;
    return true;
  }

  bool AtFrameStart() { return c_.Read16(Register(Mezzanine::kDdcStatus)) & Mezzanine::kDdcFrameStart; }

  // Keeps a block's frames for the pass's skew check when the FIFO is still
  // at a frame's start after it; otherwise a word went missing inside the
  // block, its frames are out of line and are left out, and the program reads
  // up to the next frame's start. False when the DSP was reset meanwhile.
  bool TakeFrames(const std::array<uint16_t, kBlockWords>& block) {
    const uint64_t first = word_;
    word_ += kBlockWords;
    if (!AtFrameStart()) return Realign();
    for (uint32_t f = 0; f < kBlockWords; f += kFrame) {
      DdcFrame frame{first + f, {}};
      std::copy_n(block.begin() + f, kFrame, frame.words.begin());
      frames_.push_back(frame);
    }
    return true;
  }

  bool Realign() {
    for (uint32_t n = 0; n < kFrame && !AtFrameStart(); ++n) {
      if (!WaitForData()) return false;
      c_.Read16(Register(Mezzanine::kDdcFifoData));
    }
    return true;
  }

  void CheckSequence(uint64_t counter, uint32_t value) {
    const uint32_t expected = (previous_ + a_) % (b_ + 1);
    if (counter != 0 && value != expected) Record({counter, previous_, value, static_cast<uint32_t>(counter % kFrame)});
    previous_ = value;
  }

  void CheckFrames() {
    const auto failures = command_ == DdcFifoTestProgram::kGeneratorSkew ? GeneratorSkew(frames_, a_, b_)
                                                                         : ChannelSkew(frames_, a_, b_);
    for (const SkewFailure& failure : failures) Record(failure);
    frames_.clear();
  }

  void Record(const SkewFailure& failure) {
    const uint32_t recorded = c_.ReadWord(DdcFifoTestProgram::kEntryCount);
    if (recorded < DdcFifoTestProgram::kMaxEntries) {
      const uint32_t entry[4] = {static_cast<uint32_t>(failure.counter), failure.reference, failure.value,
                                 failure.channel};
      c_.WriteWords(DdcFifoTestProgram::kEntries + 16 * recorded, entry, 4);
      c_.WriteWord(DdcFifoTestProgram::kEntryCount, recorded + 1);
    }
    c_.WriteWord(DdcFifoTestProgram::kErrors, c_.ReadWord(DdcFifoTestProgram::kErrors) + 1);
  }

  ProgramContext& c_;
  const uint32_t command_;
  uint32_t a_ = 0, b_ = 0;
  uint32_t previous_ = 0;
  uint64_t word_ = 0;
  uint32_t activity_ = 0;
  std::vector<DdcFrame> frames_;  // the pass's frames, for the skew check
};

}  // namespace

void DdcFifoTestProgram::Run(ProgramContext& context) {
  for (;;) {
    while (context.TakeHostInterrupts() == 0)
      if (!context.Wait(ProgramContext::kForever)) return;
    const uint32_t command = context.ReadWord(kCommand);
    const uint32_t passes = context.ReadWord(kPasses);
    for (uint32_t address : {kWordsDone, kPassesDone, kErrors, kEntryCount}) context.WriteWord(address, 0);
    if (command != kSequence && command != kGeneratorSkew && command != kIslSkew) continue;
    if (stall_.Stalls(command)) return StallUntilReset(context);
    DdcRun run(context, command);
    for (uint32_t done = 0; Endless(passes) || done < passes;) {
      if (!run.Pass()) return;
      context.WriteWord(kWordsDone, 0);
      context.WriteWord(kPassesDone, ++done);
    }
  }
}

}  // namespace sim
