#pragma once
// FPGA2's DDC FIFO: frames of sixteen 16-bit words, one per DDC channel
// (chip k channel c in slot 4k + c), read at its data port. Its source is
// chosen by the control register:
//   DDC        slot s: the I part of channel s's output samples, one a
//              frame; frames count from the module's last synchronisation
//              strobe (frame n then carries sample n) or from the FIFO clear
//              (which carries on with the channels' next samples). I is the
//              word FPGA2 takes from each chip's serial output first (the I1
//              word); Q follows it in the same sample time, so I alone tells
//              whether channels line up.
//              Channels not synchronised since a chip reset run from their
//              own time origins; a slot whose chip is not fitted or is held in
//              reset reads all ones
//   counter    a 16-bit test counter: each word the last plus the step,
//              wrapping past the top value to 0
//   generator  FPGA2's internal generator: one ramp value a frame, the same
//              in every slot
// A late channel (a fault) delivers that many empty (zero) words after each
// strobe before its samples. Words are made as they are read (the channels'
// samples a run at a time), so the FIFO never runs dry while a module is fitted. A clear throws away the
// frame being written and starts the next; a strobe or a chip reset restarts
// the channels, so the samples taken ahead are dropped too. Not thread-safe:
// the mezzanine serialises access.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/DdcStream.h"
#include "sim/SimConfig.h"

namespace sim {

class DdcFifo {
 public:
  static constexpr unsigned kSlots = 16;
  enum Source : uint16_t { kDdc = 0, kCounter = 1, kGenerator = 2 };
  static constexpr uint16_t kSourceMask = 3, kClear = 1u << 2;
  // The next `count` output samples of a slot's channel; false when its chip
  // is not fitted or is held in reset.
  using ChannelOutput = std::function<bool(unsigned slot, DdcSample* out, size_t count)>;

  DdcFifo(const Faults& faults, ChannelOutput output);

  void SetControl(uint16_t control);  // kClear restarts the frames, the counter and the read count
  void SetStep(uint16_t step) { step_ = step; }
  void SetTop(uint16_t top) { top_ = top; }
  uint16_t Pop();
  // The next word read is the first of a frame.
  bool FrameStart() const { return made_ % kSlots == 0; }

  // The module-wide synchronisation strobe and a chip reset both restart the
  // channels' outputs.
  void Restart();
  // One chip's own strobe restarts its channels only: what was fetched ahead
  // of them is dropped.
  void RestartChip(unsigned chip);

 private:
  // What FPGA2 holds of one channel's output: samples fetched ahead, and the
  // samples still owed by a channel that comes late.
  struct Lane {
    std::vector<DdcSample> samples;
    size_t next = 0;
    uint64_t lateDue = 0;
  };

  uint16_t Make(uint64_t word);
  uint16_t ChannelWord(unsigned slot);
  void PrimeLate(unsigned first, unsigned end);

  const Faults faults_;
  const ChannelOutput output_;
  Source source_ = kDdc;
  uint16_t step_ = 1, top_ = 0xFFFF;
  uint16_t counter_ = 0;
  uint64_t made_ = 0;   // words made since the clear or restart
  uint64_t reads_ = 0;  // words read since the clear
  std::array<Lane, kSlots> lanes_;
};

}  // namespace sim
