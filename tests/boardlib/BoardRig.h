#pragma once
// Boards of the board model behind the driver, and the library bound by name,
// with helpers for what the tests look at on the boards.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/io/kestrel_io.h"
#include "tests/boardlib/BoardLibrary.h"
#include "tests/support/DriverRig.h"
#include "tests/support/Eventually.h"

namespace boardlib_test {

// Bytes a receiver on a serial port's pins would take: DX sampled on every
// rising CLKX, least significant bit first.
std::vector<uint8_t> SerialBytes(const sim::PinHistory& pins);

// Waits (up to a generous limit that only guards against a hang) for `done`.
using testing_support::Eventually;

// The library bound, and the boards of a test behind the driver. Every board
// number is released before the machine shuts down, also when a test fails
// half-way, so no interrupt thread outlives the machine.
class BoardTest : public testing::Test {
 protected:
  // The boards, in slot order; none is a bus without a KESTREL-1.
  void Boot(const std::vector<sim::BoardConfig>& configs);
  // A machine whose bus holds no KESTREL-1: every board number finds nothing.
  void BootEmptyBus() { Boot(std::vector<sim::BoardConfig>{}); }
  // One board of `config`, opened as board 0.
  void Open(const sim::BoardConfig& config = {});
  void TearDown() override;

  testing_support::DriverRig& Rig() { return *rig_; }
  sim::Board& Board(size_t i = 0) { return rig_->Board(i); }
  sim::Inspector Inspect(size_t i = 0) { return rig_->Inspect(i); }
  // The register view of board 0 and the address of DSP register `dspAddress` in it.
  volatile void* Register(uint32_t dspAddress);

  const BoardLibrary& x = Library();

 private:
  std::unique_ptr<testing_support::DriverRig> rig_;
};

}  // namespace boardlib_test
