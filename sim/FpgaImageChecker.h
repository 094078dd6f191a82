#pragma once
// Consumes a configuration stream byte by byte, as the FPGA receives it, and
// decides whether it is a well-formed image: the sync word within the dummy
// clocks, the device's payload length, and the CRC over everything from the
// sync word on.

#include <cstddef>
#include <cstdint>

#include "sim/FpgaImage.h"

namespace sim {

class FpgaImageChecker {
 public:
  enum class State { Receiving, Accepted, Rejected };

  // Feeds one received byte; once accepted or rejected, further bytes change nothing.
  State Feed(uint8_t byte);
  State GetState() const { return state_; }
  uint32_t DesignId() const { return designId_; }
  size_t BytesSeen() const { return seen_; }

 private:
  enum class Phase { Preamble, DesignId, Length, Payload, Crc };
  State Reject();
  bool FieldComplete(uint8_t byte);

  State state_ = State::Receiving;
  Phase phase_ = Phase::Preamble;
  size_t seen_ = 0;
  uint32_t window_ = 0;
  uint32_t field_ = 0;
  size_t fieldBytes_ = 0;
  uint32_t designId_ = 0;
  uint32_t remaining_ = 0;
  uint32_t crc_ = 0;
};

}  // namespace sim
