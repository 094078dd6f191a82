/*
 * Keeps a per-thread level and checks each raise, lower and passive-only call against it. A
 * violation goes to the installed handler, or else is printed and aborts the process.
 */
#include "platform/kernel/Irql.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kernel {
namespace {

thread_local Irql tCurrent = Irql::Passive;

std::mutex gHandlerLock;
IrqlViolationHandler gHandler;

void Report(const std::string& message) {
  // The handler is copied under the lock and called outside it, so a handler may itself call
  // SetIrqlViolationHandler without deadlocking on gHandlerLock.
  IrqlViolationHandler handler;
  {
    std::lock_guard guard(gHandlerLock);
    handler = gHandler;
  }
  if (handler) {
    handler(message);
    return;
  }
  std::fprintf(stderr, "IRQL violation: %s\n", message.c_str());
  std::abort();
}

}  // namespace

Irql CurrentIrql() { return tCurrent; }

Irql RaiseIrql(Irql level) {
  const Irql previous = tCurrent;
  if (level < previous) Report("raise to a lower level than the current one");
  tCurrent = level;
  return previous;
}

void LowerIrql(Irql previous) {
  if (previous > tCurrent) Report("lower to a higher level than the current one");
  tCurrent = previous;
}

void RequirePassive(const char* service) {
  if (tCurrent != Irql::Passive) {
    Report(std::string(service) + " called at level " + std::to_string(static_cast<int>(tCurrent)) +
           "; it runs only at passive level");
  }
}

IrqlViolationHandler SetIrqlViolationHandler(IrqlViolationHandler handler) {
  std::lock_guard guard(gHandlerLock);
  std::swap(gHandler, handler);
  return handler;
}

}  // namespace kernel
