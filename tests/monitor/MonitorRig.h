#pragma once
// Boards of the board model behind the driver, the monitor's libraries loaded
// by file name as the program loads them, and a recorder in place of the
// desktop. What a test builds on the boards is released before the machine
// shuts down.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/CBoardDevice.h"
#include "platform/ui/ShellRecorder.h"
#include "sim/Board.h"
#include "sim/Inspector.h"
#include "tests/support/DriverRig.h"
#include "tests/gui/QtApp.h"
#include "tests/monitor/FakeVornex.h"

namespace monitor_test {

using namespace monitor;

// The stand-in mezzanine library and its variant that lacks the last name.
inline constexpr char kFakeVornex[] = "libfakevornex.so";
inline constexpr char kFakeVornexWithoutSynchro[] = "libfakevornex_nosynchro.so";

sim::BoardConfig Board(unsigned chips = 4);

class MonitorTest : public testing::Test, public WithQtApp {
 protected:
  // The boards on the bus; none: a bus with no KESTREL-1 on it.
  void Boot(const std::vector<sim::BoardConfig>& boards = {Board()});
  // A machine whose bus holds no KESTREL-1: every board number finds nothing.
  void BootEmptyBus() { Boot(std::vector<sim::BoardConfig>{}); }
  void TearDown() override;

  // Runs on the board's own view: what the DSP would read at a byte address.
  uint32_t DspWord(uint32_t address, size_t board = 0);
  sim::Inspector Inspect(size_t board = 0) { return rig_->Inspect(board); }
  sim::Board& BoardOf(size_t board) { return rig_->Board(board); }

  // The stand-in library's record, reached through the device's binding.
  static FakeVornexState& Fake(const CBoardDevice& device);

  // Made by tests; released in TearDown before the machine goes.
  std::vector<std::unique_ptr<CBoardDevice>> devices_;
  CBoardDevice& Open(int32_t board = 0, const LibraryFiles& files = {});
  // One board on the bus, opened and set up as the monitor's start-up does.
  CBoardDevice& StartBoard(const sim::BoardConfig& board);

  // Runs the event loop until done() or the limit; the result of done().
  static bool RunUntil(const std::function<bool()>& done, int limitMs = 10000);

  ui::ShellRecorder shell_;

 private:
  std::unique_ptr<testing_support::DriverRig> rig_;
};

}  // namespace monitor_test
