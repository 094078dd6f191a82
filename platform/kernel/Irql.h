#pragma once
// The checked model of processor levels. Each thread has a current level;
// spin locks raise it to dispatch level, the processor threads run service
// routines at device level and DPCs at dispatch level. Services that
// may only run at passive level check it, like a driver verifier would, and a
// violation is reported to a handler (by default: message and abort).

#include <functional>
#include <string>

namespace kernel {

enum class Irql : int { Passive = 0, Dispatch = 2, Device = 5 };

Irql CurrentIrql();
// Raise returns the previous level for the matching Lower.
Irql RaiseIrql(Irql level);
void LowerIrql(Irql previous);

// Checks that the caller runs at passive level; `service` names the caller's
// service in the violation report.
void RequirePassive(const char* service);

// Receives level violations instead of aborting. Returns the previous handler.
using IrqlViolationHandler = std::function<void(const std::string& message)>;
IrqlViolationHandler SetIrqlViolationHandler(IrqlViolationHandler handler);

// Runs the calling thread at `level` for the lifetime of the object.
class ScopedIrql {
 public:
  explicit ScopedIrql(Irql level) : previous_(RaiseIrql(level)) {}
  ~ScopedIrql() { LowerIrql(previous_); }
  ScopedIrql(const ScopedIrql&) = delete;
  ScopedIrql& operator=(const ScopedIrql&) = delete;

 private:
  Irql previous_;
};

}  // namespace kernel
