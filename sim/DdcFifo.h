#pragma once
// FPGA2's DDC FIFO: frames of sixteen 16-bit words, one per DDC channel
// (chip k channel c in slot 4k + c), read at its data port. Its source is
// chosen by the control register:
//   DDC        each channel's output sample counter since the module's last
//              synchronisation strobe; channels that were not synchronised
//              since a chip reset run free, each at its own count; a slot
//              without a chip reads all ones
//   counter    a 16-bit test counter: each word the last plus the step,
//              wrapping past the top value to 0
//   generator  FPGA2's internal generator: one ramp value a frame, the same
//              in every slot
// Words are made as they are read, so the FIFO never runs dry while a module
// is fitted. Not thread-safe: the mezzanine serialises access.

#include <array>
#include <cstdint>

#include "sim/SimConfig.h"

namespace sim {

class DdcFifo {
 public:
  static constexpr unsigned kSlots = 16;
  enum Source : uint16_t { kDdc = 0, kCounter = 1, kGenerator = 2 };
  static constexpr uint16_t kSourceMask = 3, kClear = 1u << 2;

  DdcFifo(const Faults& faults, unsigned chips);

  void SetControl(uint16_t control);  // kClear restarts the frames, the counter and the read count
  void SetStep(uint16_t step) { step_ = step; }
  void SetTop(uint16_t top) { top_ = top; }
  uint16_t Pop();

  // The module-wide synchronisation strobe aligns every channel; a chip
  // reset lets them run free again.
  void Synchronise() { synchronised_ = true; }
  void RunFree() { synchronised_ = false; }

 private:
  uint16_t Make(uint64_t word);

  const unsigned chips_;
  const Faults faults_;
  Source source_ = kDdc;
  uint16_t step_ = 1, top_ = 0xFFFF;
  uint16_t counter_ = 0;
  uint64_t made_ = 0;   // words made since the clear
  uint64_t reads_ = 0;  // words read since the clear
  bool synchronised_ = false;
};

}  // namespace sim
