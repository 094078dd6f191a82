#include "sim/programs/DdcFifoTestProgram.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "common/BoardMap.h"
#include "sim/programs/DdcSkewCheck.h"
#include "sim/programs/TestCommandLoop.h"

namespace sim {

namespace {

namespace fpga2 = boardmap::fpga2;
constexpr uint32_t kBlockWords = 64;  // words between looks at the FIFO and the block
constexpr uint32_t kFrame = fpga2::kDdcSlots;

using P = DdcFifoTestProgram;
constexpr uint32_t kCleared[] = {P::kWordsDone, P::kPassesDone, P::kErrors, P::kEntryCount};
constexpr uint32_t kCommands[] = {P::kSequence, P::kGeneratorSkew, P::kIslSkew};
constexpr TestCommandBlock kBlock{P::kCommand, P::kPasses,     P::kPassesDone, P::kErrors,  P::kEntryCount,
                                  P::kEntries, P::kMaxEntries, kCleared,       kCommands,   P::kLoopPasses};

class DdcRun final : public TestRun {
 public:
  DdcRun(ProgramContext& c, uint32_t command) : c_(c), command_(command) {
    a_ = c.ReadWord(DdcFifoTestProgram::kA);
    b_ = c.ReadWord(DdcFifoTestProgram::kB);
    const uint16_t source = command == DdcFifoTestProgram::kSequence         ? fpga2::kDdcSourceCounter
                            : command == DdcFifoTestProgram::kGeneratorSkew ? fpga2::kDdcSourceGenerator
                                                                             : fpga2::kDdcSourceDdc;
    c.Write16(fpga2::Address(fpga2::kDdcStep), static_cast<uint16_t>(a_));
    c.Write16(fpga2::Address(fpga2::kDdcTop), static_cast<uint16_t>(b_));
    c.Write16(fpga2::Address(fpga2::kDdcControl), source | fpga2::kDdcClear);
  }

  // One pass of 2048 words; false when the DSP was reset meanwhile.
  bool Pass() override {
    for (uint32_t j = 0; j < DdcFifoTestProgram::kPassWords; j += kBlockWords) {
      if (!WaitForData()) return false;
      std::array<uint16_t, kBlockWords> block{};
      c_.ReadPort16(boardmap::kDdcFifoPort, block.data(), block.size());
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
    c_.WriteWord(DdcFifoTestProgram::kWordsDone, 0);
    return true;
  }

 private:
  // The FIFO's data-ready bit; while it is clear the program waits and its
  // activity counter stands still.
  bool WaitForData() {
    while ((c_.Read16(fpga2::Address(fpga2::kDdcStatus)) & fpga2::kDdcReady) == 0)
      if (!c_.Wait(std::chrono::milliseconds(1))) return false;
    return true;
  }

  bool AtFrameStart() { return c_.Read16(fpga2::Address(fpga2::kDdcStatus)) & fpga2::kDdcFrameStart; }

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
      c_.Read16(boardmap::kDdcFifoPort);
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
    RecordFailure(c_, kBlock,
                  {static_cast<uint32_t>(failure.counter), failure.reference, failure.value, failure.channel});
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
  RunTestCommands(context, kBlock, stall_, [](ProgramContext& c, uint32_t command) {
    return std::make_unique<DdcRun>(c, command);
  });
}

}  // namespace sim
