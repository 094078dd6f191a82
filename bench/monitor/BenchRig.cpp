#include "bench/monitor/BenchRig.h"

#include <cstdlib>
#include <string>

#include "platform/kernel/Pnp.h"

Rig::Rig() {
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
  static Rig* rig = new Rig;  // lives to the end of the process, as the driver's boards do
  return *rig;
}
