#include "tests/monitor/MonitorRig.h"

#include <QCoreApplication>

#include <chrono>

#include "monitor/core/StartUp.h"
#include "platform/os/Modules.h"
#include "platform/ui/EventLoopClock.h"

using namespace monitor;

namespace monitor_test {

sim::BoardConfig Board(unsigned chips) {
  sim::BoardConfig config;
  config.chips = chips;
  return config;
}

void MonitorTest::Boot(const std::vector<sim::BoardConfig>& boards) {
  if (!boards.empty()) {
    rig_ = std::make_unique<testing_support::DriverRig>(boards);
    return;
  }
  // A bus without a KESTREL-1: one function of another vendor, which the
  // driver does not take (an empty list would boot the default machine).
  sim::BoardConfig other;
  other.vendor = 0x1234;
  rig_ = std::make_unique<testing_support::DriverRig>(std::vector<sim::BoardConfig>{other});
}

void MonitorTest::TearDown() {
  devices_.clear();
  rig_.reset();
}

uint32_t MonitorTest::DspWord(uint32_t address, size_t board) {
  return rig_->Board(board).GetDspBus().Read(address, bus::Width::Word);
}

FakeVornexState& MonitorTest::Fake(const CBoardDevice& device) {
  auto state = reinterpret_cast<FakeVornexStateFn>(os::GetExport(device.VornexModule(), "FakeVornex_State"));
  EXPECT_NE(state, nullptr) << "the device is not bound to the stand-in library";
  return *state();
}

CBoardDevice& MonitorTest::Open(int32_t board, const LibraryFiles& files) {
  devices_.push_back(std::make_unique<CBoardDevice>(board, files));
  return *devices_.back();
}

// Machine time, as the pages' timers count it: a busy PC cannot make a wait
// run out before the page's own pauses did.
bool MonitorTest::RunUntil(const std::function<bool()>& done, int limitMs) {
  return ui::RunEventsUntil(done, std::chrono::milliseconds(limitMs));
}

CBoardDevice& MonitorTest::StartBoard(const sim::BoardConfig& board) {
  Boot({board});
  CBoardDevice& device = Open(0);
  InitializeBoard(device);
  return device;
}

}  // namespace monitor_test
