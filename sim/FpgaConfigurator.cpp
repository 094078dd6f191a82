/*
 * Models the FPGA's serial configuration port as a state machine driven by pin levels passed to
 * OnPins. A high control line clears the device, its fall starts reception, and each rising clock
 * edge hands one data bit to TakeBit. TakeBit assembles bytes least significant bit first and
 * feeds them to an FpgaImageChecker. After acceptance it counts kStartupClocks further clocks,
 * then marks the FPGA configured with the checker's design id. Status, the configured flag and the
 * id are atomics, so other threads can read PinLevels, Configured and DesignId.
 */
#include "sim/FpgaConfigurator.h"

namespace sim {

// A preloaded FPGA starts in Done with the standard design id; status starts high unless
// statusNeverRises_ is set.
FpgaConfigurator::FpgaConfigurator(const Faults& faults, bool loaded)
    : doneStuckHigh_(faults.fpgaDoneStuckHigh),
      statusNeverRises_(faults.fpgaStatusNeverRises),
      phase_(loaded ? Phase::Done : Phase::Idle),
      status_(!statusNeverRises_),
      configured_(loaded),
      designId_(loaded ? kFpgaDesignId : 0) {}

uint32_t FpgaConfigurator::PinLevels() const {
  // With doneStuckHigh_ set, GP3 reads high even while the FPGA is unconfigured.
  const bool done = doneStuckHigh_ || configured_.load(std::memory_order_acquire);
  return (status_.load(std::memory_order_acquire) ? kStatusPin : 0) | (done ? kDonePin : 0);
}

void FpgaConfigurator::OnPins(uint32_t levels) {
  const uint32_t previous = levels_;
  levels_ = levels;
  const bool control = levels & SerialPins::kFrame;
  if (control) {
    // Held in clearing: whatever was loaded is gone.
    if (phase_ != Phase::Clearing) {
      phase_ = Phase::Clearing;
      status_ = false;
      configured_ = false;
      designId_ = 0;
    }
    return;
  }
  // The call that ends clearing only re-arms reception. Its levels are stored as previous, but no
  // bit is taken from them.
  if (phase_ == Phase::Clearing) {
    phase_ = Phase::Receiving;
    checker_ = FpgaImageChecker();
    byte_ = 0;
    bit_ = 0;
    startupClocks_ = 0;
    bytes_ = 0;
    imageState_ = FpgaImageChecker::State::Receiving;
    status_ = !statusNeverRises_;
    return;
  }
  // Edges are found against the previous call's levels, so a clock held high over several calls
  // gives one bit.
  const bool risingClock = (levels & SerialPins::kClock) && !(previous & SerialPins::kClock);
  if (risingClock) TakeBit(levels & SerialPins::kData);
}

void FpgaConfigurator::TakeBit(bool bit) {
  if (phase_ == Phase::Startup) {
    // Startup clocks ignore the data line; on the eighth, the design id is taken from the checker
    // and done rises.
    if (++startupClocks_ >= kStartupClocks) {
      phase_ = Phase::Done;
      designId_ = checker_.DesignId();
      configured_ = true;
    }
    return;
  }
  // Bits are dropped after a rejection, after Done, or while status is held low.
  if (phase_ != Phase::Receiving || !status_.load(std::memory_order_relaxed)) return;
  // Least significant bit first: a byte's first bit lands in bit 0 and its eighth in bit 7.
  byte_ |= static_cast<uint8_t>(bit) << bit_;
  if (++bit_ < 8) return;
  const auto state = checker_.Feed(byte_);
  byte_ = 0;
  bit_ = 0;
  bytes_.store(checker_.BytesSeen(), std::memory_order_relaxed);
  imageState_.store(state, std::memory_order_relaxed);
  if (state == FpgaImageChecker::State::Accepted) {
    phase_ = Phase::Startup;
  } else if (state == FpgaImageChecker::State::Rejected) {
    // A rejected image leaves the phase at Failed until the next control pulse.
    phase_ = Phase::Failed;
    status_ = false;
  }
}

}  // namespace sim
