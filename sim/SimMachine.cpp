#include "sim/SimMachine.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/clock/MachineClock.h"

namespace sim {

SimMachine::SimMachine(const MachineConfig& config) {
  // The machine's clock runs as the machine is described (a program with a
  // window has pinned it to real time before).
  machine::SetMode(config.fastClock ? machine::Mode::Fast : machine::Mode::Real);
  for (unsigned i = 0; i < config.boards; ++i) boards_.push_back(std::make_unique<Board>(config.board));
}

}  // namespace sim

namespace {
void Report(const std::string& message, char* error, size_t errorSize) {
  if (!error || errorSize == 0) return;
  const size_t n = std::min(message.size(), errorSize - 1);
  std::memcpy(error, message.data(), n);
  error[n] = '\0';
}
}  // namespace

// Exceptions stay inside the module: a failure comes back as nullptr and a message.
extern "C" __attribute__((visibility("default"))) bus::Machine* KestrelSimBuildMachine(const char* config,
                                                                                     char* error,
                                                                                     size_t errorSize) {
  sim::MachineConfig parsed;
  std::string message;
  if (!sim::ParseMachineConfig(config ? config : "", &parsed, &message)) {
    Report(message, error, errorSize);
    return nullptr;
  }
  try {
    return new sim::SimMachine(parsed);
  } catch (const std::exception& e) {
    Report(std::string("KESTREL_SIM: the machine could not be built: ") + e.what(), error, errorSize);
    return nullptr;
  }
}
