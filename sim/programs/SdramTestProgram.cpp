#include "sim/programs/SdramTestProgram.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

#include "common/BoardMap.h"
#include "sim/programs/TestCommandLoop.h"

namespace sim {

namespace {

constexpr uint32_t kFillMark = 0x5A000000;
constexpr uint32_t kResetLook = 32768;  // words between looks for a reset

using Pattern = uint32_t (*)(uint32_t index);
uint32_t Fill(uint32_t i) { return (i * 4) ^ kFillMark; }
uint32_t WalkingOne(uint32_t i) { return 1u << (i % 32); }
uint32_t WalkingZero(uint32_t i) { return ~(1u << (i % 32)); }

using P = SdramTestProgram;
constexpr uint32_t kCleared[] = {P::kProgress, P::kPassesDone, P::kErrors, P::kEntryCount};
constexpr uint32_t kCommands[] = {P::kQuick, P::kFull};
constexpr TestCommandBlock kBlock{P::kCommand, P::kPasses,     P::kPassesDone, P::kErrors,  P::kEntryCount,
                                  P::kEntries, P::kMaxEntries, kCleared,       kCommands,   P::kLoopPasses};

class SdramRun final : public TestRun {
 public:
  SdramRun(ProgramContext& c, uint32_t command) : c_(c) {
    start_ = c.ReadWord(SdramTestProgram::kStart) & ~3u;
    end_ = c.ReadWord(SdramTestProgram::kEnd) & ~3u;
    if (end_ < start_) end_ = start_;
    end_ = std::min(end_, boardmap::kSdramSize);
    words_ = (end_ - start_) / 4;
    phases_ = command == SdramTestProgram::kFull ? 6 : 2;
  }

  // One pass; false when the DSP was reset meanwhile. Each phase moves the
  // range in bursts of one step (512 words).
  bool Pass() override {
    c_.WriteWord(SdramTestProgram::kProgress, 0);
    shown_ = 0;
    const Pattern patterns[] = {&Fill, &WalkingOne, &WalkingZero};
    for (uint32_t phase = 0; phase < phases_; ++phase) {
      const Pattern pattern = patterns[phase / 2];
      const bool verify = phase % 2 == 1;
      for (uint32_t i = 0; i < words_; i += SdramTestProgram::kStep) {
        const uint32_t n = std::min(SdramTestProgram::kStep, words_ - i);
        const uint32_t address = boardmap::kSdramBase + start_ + 4 * i;
        for (uint32_t k = 0; k < n; ++k) expected_[k] = pattern(i + k);
        if (verify) {
          c_.ReadWords(address, read_.data(), n);
          for (uint32_t k = 0; k < n; ++k)
            if (read_[k] != expected_[k]) RecordFailure(c_, kBlock, {address + 4 * k, expected_[k], read_[k], 0});
        } else {
          c_.WriteWords(address, expected_.data(), n);
        }
        if (!Report(phase, i + n)) return false;
      }
    }
    c_.WriteWord(SdramTestProgram::kProgress, words_);
    return true;
  }

 private:
  // Progress over all phases of the pass, in whole steps; the last step of
  // the pass is written by Pass itself.
  bool Report(uint32_t phase, uint32_t done) {
    const uint64_t overall = (uint64_t{phase} * words_ + done) / phases_;
    const uint32_t progress = static_cast<uint32_t>(overall - overall % SdramTestProgram::kStep);
    if (progress != shown_ && progress < words_) c_.WriteWord(SdramTestProgram::kProgress, shown_ = progress);
    // A look for a reset costs a trip through the core's lock: not every step.
    if (done % kResetLook != 0 && done != words_) return true;
    return c_.Wait(std::chrono::microseconds(0));
  }

  ProgramContext& c_;
  uint32_t start_ = 0, end_ = 0, words_ = 0, phases_ = 2;
  uint32_t shown_ = 0;  // the progress count last written
  std::array<uint32_t, SdramTestProgram::kStep> expected_{}, read_{};
};

}  // namespace

void SdramTestProgram::Run(ProgramContext& context) {
  RunTestCommands(context, kBlock, stall_, [](ProgramContext& c, uint32_t command) {
    return std::make_unique<SdramRun>(c, command);
  });
}

}  // namespace sim
