#include "sim/DdcFifo.h"

namespace sim {

namespace {
// Where a free-running channel's count stands against a synchronised one.
constexpr uint32_t FreeRunningOffset(unsigned slot) { return 0x9E37u * (slot + 1); }
}  // namespace

DdcFifo::DdcFifo(const Faults& faults, unsigned chips) : chips_(chips), faults_(faults) {}

void DdcFifo::SetControl(uint16_t control) {
  source_ = static_cast<Source>(control & kSourceMask);
  if (!(control & kClear)) return;
  counter_ = 0;
  made_ = 0;
  reads_ = 0;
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
  if (slot / 4 >= chips_) return 0xFFFF;
  uint64_t count = frame + (synchronised_ ? 0 : FreeRunningOffset(slot));
  if (faults_.ddcChannelLate && faults_.ddcChannelLate->channel == slot) count -= faults_.ddcChannelLate->samples;
  return static_cast<uint16_t>(count);
}

uint16_t DdcFifo::Pop() {
  if (faults_.ddcFifoDropAfter && reads_ == *faults_.ddcFifoDropAfter) Make(made_++);
  ++reads_;
  return Make(made_++);
}

}  // namespace sim
