/*
 * Helpers of BoardTest. They decode serial-port pin samples into bytes, boot a DriverRig for the
 * configured boards and open board 0 through the bound library. They also release every board
 * number at teardown before the rig is destroyed, and locate a DSP register inside board 0's
 * mapped register view.
 */
#include "tests/boardlib/BoardRig.h"

#include "common/C6416Registers.h"

#include <chrono>
#include <thread>

#include "common/Status.h"

namespace boardlib_test {

// A rising edge is a sample with the clock bit set after one with it clear. For example, clock
// levels 0,1,1,0,1 give two edges. Bits fill each byte from bit 0 upwards, and bits left over
// after the last full byte are dropped.
std::vector<uint8_t> SerialBytes(const sim::PinHistory& pins) {
  constexpr uint32_t kClock = sim::SerialPins::kClock, kData = sim::SerialPins::kData;
  std::vector<uint8_t> bytes;
  // Starts at 0, so a first sample with the clock already high counts as an edge.
  uint32_t previous = 0;
  unsigned bit = 0;
  uint8_t byte = 0;
  for (const uint32_t levels : pins.Last()) {
    if ((levels & kClock) && !(previous & kClock)) {
      byte |= static_cast<uint8_t>((levels & kData) ? 1 : 0) << bit;
      if (++bit == 8) {
        bytes.push_back(byte);
        byte = 0;
        bit = 0;
      }
    }
    previous = levels;
  }
  return bytes;
}

void BoardTest::Boot(const std::vector<sim::BoardConfig>& configs) {
  if (!configs.empty()) {
    rig_ = std::make_unique<testing_support::DriverRig>(configs);
    return;
  }
  // A bus without a KESTREL-1: one function of another identity, which the
  // driver does not take (an empty list would boot the default machine).
  sim::BoardConfig other;
  other.device = 0x0011;
  rig_ = std::make_unique<testing_support::DriverRig>(std::vector<sim::BoardConfig>{other});
}

void BoardTest::Open(const sim::BoardConfig& config) {
  Boot({config});
  ASSERT_EQ(x.Init(0), S_OK);
}

void BoardTest::TearDown() {
  // Releases numbers 0 to 15 whether or not a test opened them, and does so before the rig goes,
  // so no interrupt thread is left on a destroyed machine.
  for (uint32_t n = 0; n < 16; ++n) x.Done(n);
  rig_.reset();
}

volatile void* BoardTest::Register(uint32_t dspAddress) {
  void* window = nullptr;
  void* registers = nullptr;
  EXPECT_EQ(x.GetWindows(0, &window, &registers), S_OK);
  // GetWindows yields board 0's register view base; the register's offset in that view is added in
  // bytes.
  return static_cast<char*>(registers) + c6416::RegisterSpaceOffset(dspAddress);
}

}  // namespace boardlib_test
