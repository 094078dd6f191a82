#pragma once
// The simulated machine: the boards of a configuration, in slot order. The
// module exports KestrelSimBuildMachine, which the kernel stand-in loads by name.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/bus/PciBus.h"
#include "sim/Board.h"
#include "sim/SimConfig.h"

namespace sim {

class SimMachine final : public bus::Machine {
 public:
  explicit SimMachine(const MachineConfig& config);

  size_t FunctionCount() const override { return boards_.size(); }
  bus::Function& FunctionAt(size_t index) override { return *boards_.at(index); }
  Board& BoardAt(size_t index) { return *boards_.at(index); }

 private:
  std::vector<std::unique_ptr<Board>> boards_;
};

}  // namespace sim

extern "C" bus::Machine* KestrelSimBuildMachine(const char* config, char* error, size_t errorSize);
