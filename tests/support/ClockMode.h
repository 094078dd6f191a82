#pragma once
// Runs a test on one mode of the machine clock and leaves real time behind:
// tests that only wait out pauses run on the fast clock.

#include "platform/clock/MachineClock.h"

namespace testing_support {

class ClockMode {
 public:
  explicit ClockMode(machine::Mode mode) { machine::SetMode(mode); }
  ~ClockMode() { machine::SetMode(machine::Mode::Real); }
  ClockMode(const ClockMode&) = delete;
  ClockMode& operator=(const ClockMode&) = delete;
};

}  // namespace testing_support
