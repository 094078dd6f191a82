#include "sim/DdcFifo.h"

#include <algorithm>
#include <utility>

namespace sim {

namespace {
constexpr size_t kRun = 128;  // samples fetched from a channel at a time
}  // namespace

DdcFifo::DdcFifo(const Faults& faults, ChannelOutput output) : faults_(faults), output_(std::move(output)) {
  Restart();
}

void DdcFifo::SetControl(uint16_t control) {
  const Source previous = source_;
  source_ = static_cast<Source>(control & kSourceMask);
  if (!(control & kClear)) return;
  counter_ = 0;
  reads_ = 0;
  // The words of the frame being written are thrown away with the rest, so
  // every channel stays at the same sample (and a late one as late).
  for (uint64_t word = made_; previous == kDdc && word % kSlots != 0; ++word) ChannelWord(word % kSlots);
  made_ = 0;
}

void DdcFifo::Restart() {
  made_ = 0;
  lanes_ = {};
  PrimeLate(0, kSlots);
}

// A late channel's samples since the restart are still on their way: its
// lane starts with that many empty (zero) words.
void DdcFifo::PrimeLate(unsigned first, unsigned end) {
  if (const auto& late = faults_.ddcChannelLate; late && late->channel >= first && late->channel < end)
    lanes_[late->channel].lateDue = late->samples;
}

void DdcFifo::RestartChip(unsigned chip) {
  const unsigned first = 4 * chip, end = std::min(first + 4, kSlots);
  for (unsigned slot = first; slot < end; ++slot) lanes_[slot] = {};
  PrimeLate(first, end);
}

uint16_t DdcFifo::ChannelWord(unsigned slot) {
  Lane& lane = lanes_[slot];
  if (lane.next == lane.samples.size()) {
    lane.samples.resize(kRun);
    lane.next = 0;
    if (!output_(slot, lane.samples.data(), kRun)) {
      lane.samples.clear();
      return 0xFFFF;
    }
  }
  if (lane.lateDue > 0) {
    --lane.lateDue;
    return 0;
  }
  return static_cast<uint16_t>(lane.samples[lane.next++].i);
}

uint16_t DdcFifo::Make(uint64_t word) {
  const auto slot = static_cast<unsigned>(word % kSlots);
  const uint64_t frame = word / kSlots;
  switch (source_) {
    case kCounter: {
      const uint16_t value = counter_;
      counter_ = static_cast<uint16_t>((uint32_t{counter_} + step_) % (uint32_t{top_} + 1));
      return value;
    }
    case kGenerator: return static_cast<uint16_t>(frame);
    case kDdc: break;
  }
  return ChannelWord(slot);
}

uint16_t DdcFifo::Pop() {
  if (faults_.ddcFifoDropAfter && reads_ == *faults_.ddcFifoDropAfter) Make(made_++);
  ++reads_;
  return Make(made_++);
}

}  // namespace sim
