#pragma once
// Looking for the next piece of work for a moment before sleeping. A hand-off
// between two of the machine's threads through the kernel (a futex wake and a
// context switch) costs about 10 us on a virtual machine: more than the board's
// own work for one step of a bus-master transfer, which the hardware answers
// in microseconds. So a thread that expects its next step soon (the PCI master
// engine, a processor that has just handed a segment to it) looks for it for
// up to kSpin of wall time first; only then does it wait on the machine clock.
// While it looks it counts as running, as it is. The time is wall time, not
// machine time, because it is the PC's CPU it spends.
//
// On a busy PC the thread a look waits for is mostly off the CPU, often on
// the looking thread's own core, and looking only keeps it off longer. So
// after kMissesToStop looks in a row that found nothing the thread stops
// looking and only tries again every kProbeEvery-th time; a look that finds
// its work brings the looks back.

#include <chrono>

namespace machine {

class BriefSpin {
 public:
  static constexpr std::chrono::microseconds kSpin{50};
  static constexpr int kMissesToStop = 2;
  static constexpr unsigned kProbeEvery = 32;

  // Spins until ready() holds or the look's time has passed; returns ready().
  // ready() must be cheap and safe without the caller's lock (an atomic).
  template <typename Ready>
  bool Look(Ready ready) {
    if (misses_ >= kMissesToStop && ++skipped_ % kProbeEvery != 0) return ready();
    const auto end = std::chrono::steady_clock::now() + kSpin;
    do {
      if (ready()) {
        misses_ = 0;
        return true;
      }
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } while (std::chrono::steady_clock::now() < end);
    if (ready()) {
      misses_ = 0;
      return true;
    }
    if (misses_ < kMissesToStop) ++misses_;
    return false;
  }

 private:
  int misses_ = 0;
  unsigned skipped_ = 0;
};

}  // namespace machine
