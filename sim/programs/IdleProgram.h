#pragma once
// A program that, once started, waits for the next reset and does nothing
// else: the PCI-master page's program, whose transfers the host's bus-master
// engine does on its own.

#include "sim/ProgramModel.h"

namespace sim {

class IdleProgram final : public ProgramModel {
 public:
  const char* Name() const override { return "idle"; }
  void Run(ProgramContext& context) override;
};

}  // namespace sim
