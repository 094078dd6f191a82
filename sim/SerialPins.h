#pragma once
// The three McBSP pins used as general-purpose lines, and what listens to them.

#include <cstdint>

namespace sim {

struct SerialPins {
  static constexpr uint32_t kClock = 1u << 1, kFrame = 1u << 3, kData = 1u << 5;
};

class SerialPinListener {
 public:
  // levels: SerialPins bits. Called with the port's lock held, in write order.
  virtual void OnPins(uint32_t levels) = 0;

 protected:
  ~SerialPinListener() = default;
};

}  // namespace sim
