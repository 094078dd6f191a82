/*
 * Boots the model board behind the kernel layer under one offscreen QApplication. It also makes
 * one CBoardDevice for board 0, configured by InitializeBoard. Each object is created on first
 * call and never freed.
 */
#include "bench/monitor/BenchRig.h"

#include <cstdlib>
#include <string>

#include "monitor/core/CBoardDevice.h"
#include "monitor/core/StartUp.h"
#include "platform/kernel/Pnp.h"

using namespace monitor;

namespace monitor_bench {

Rig::Rig() {
  // An overwrite argument of 0 keeps any platform the caller already chose.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench_monitor";
  static char* argv[] = {name, nullptr};
  app = new QApplication(argc, argv);
  kernel::BootOptions options;
  options.functions.emplace_back(&board, kernel::SlotOptions{});
  std::string error;
  ok = kernel::Boot(options, &error) == kernel::kStatusSuccess;
}

Rig& TheRig() {
  static Rig* rig = new Rig;
  return *rig;
}

CBoardDevice& TestDevice() {
  static CBoardDevice* device = [] {
    auto* d = new CBoardDevice(0);
    InitializeBoard(*d);
    return d;
  }();
  return *device;
}

}  // namespace monitor_bench
