#pragma once
// Tells a DSP-resident test program that has stopped working: a value the
// host polls (its progress, its activity counter) that stands still. Every
// front end that polls such a program watches it through one of the rules
// below; each rule says why it is as strict as it is.

#include <cstdint>

#include "monitor/diagnostics/DspResidentTest.h"

namespace monitor {

struct StallRule {
  uint32_t pollMs;      // the pace of the polls the rule counts
  uint32_t stillPolls;  // the still poll that counts as a stall
  bool moveRestarts;    // a poll that sees the value move starts the count again
};

// The SDRAM and DDC pages and the console's runs of their tests: a run may
// be a loop the user watches for hours, so only a program that has stopped
// counting for ten seconds (100 polls 100 ms apart in a row) hangs; a sound
// program counts within milliseconds (512 words, or one FIFO word).
inline constexpr StallRule kTestPageStall{kDspPollMs, 100, true};

// The full run's SDRAM step: its quick pass advances the progress count
// many times in 100 ms on a sound board, and the run must go on to its next
// step: one poll that shows no progress since the last ends the step.
inline constexpr StallRule kRunSdramStall{100, 1, true};

// The full run's DDC steps: a repetition is short (5 or 16 passes) and the
// run must go on to its next step, so more than five polls 10 ms apart within
// one repetition that find the activity counter where the poll before left
// it end the step, whether or not it moved in between.
inline constexpr StallRule kRunDdcStall{10, 5 + 1, false};

class StallWatch {
 public:
  explicit StallWatch(const StallRule& rule) : rule_(rule) {}
  // The value is taken to be 0 before the first poll.
  void Restart() {
    last_ = 0;
    still_ = 0;
  }
  // Counts the poll that saw `seen`; true once the rule's still poll came.
  bool Stalled(uint64_t seen) {
    if (seen == last_)
      ++still_;
    else if (rule_.moveRestarts)
      still_ = 0;
    last_ = seen;
    return still_ >= rule_.stillPolls;
  }

 private:
  StallRule rule_;
  uint64_t last_ = 0;
  uint32_t still_ = 0;
};

}  // namespace monitor
