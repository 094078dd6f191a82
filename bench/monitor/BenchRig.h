#pragma once
// The application and one board of the board model (four chips) behind the
// driver, booted once for every benchmark of the binary.

#include <QApplication>

#include "sim/Board.h"

namespace monitor {
class CBoardDevice;
}  // namespace monitor

namespace monitor_bench {

using namespace monitor;

struct Rig {
  sim::Board board{sim::BoardConfig{}};
  QApplication* app = nullptr;
  bool ok = false;
  Rig();
};

// Made on first use; lives to the end of the process, as the driver's boards do.
Rig& TheRig();

// The board opened and configured once for the hardware tests' benchmarks:
// it holds the mezzanine library's slot for the rest of the process.
CBoardDevice& TestDevice();

}  // namespace monitor_bench
