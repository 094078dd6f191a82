/*
 * Shares one SIGINT handler among all long calls running at once, counted under gLock. The first
 * InterruptibleCall saves Python's handler and installs OnInterrupt, and the last one restores it
 * and clears the stop flag. OnInterrupt sets the flag and then chains to the saved handler, so
 * Python still sees the signal.
 */
#include "python/InterruptibleCall.h"

#include <csignal>
#include <mutex>

namespace kestrel_python {
namespace {

std::atomic<bool> gStop{false};
std::mutex gLock;
int gCalls = 0;                   // under gLock
struct sigaction gPrevious {};    // Python's handler while calls run

void OnInterrupt(int signal, siginfo_t* info, void* context) {
  gStop.store(true);
  if (gPrevious.sa_flags & SA_SIGINFO) {
    if (gPrevious.sa_sigaction) gPrevious.sa_sigaction(signal, info, context);
  } else if (gPrevious.sa_handler != SIG_IGN && gPrevious.sa_handler != SIG_DFL) {
    gPrevious.sa_handler(signal);
  }
}

}  // namespace

const std::atomic<bool>& StopFlag() { return gStop; }

InterruptibleCall::InterruptibleCall() {
  std::lock_guard guard(gLock);
  // Nested or concurrent calls only raise the count; the handler installed by the first call stays
  // in place.
  if (gCalls++ > 0) return;
  struct sigaction action {};
  action.sa_sigaction = OnInterrupt;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gPrevious);
  // A program that ignores Ctrl-C keeps ignoring it.
  if (!(gPrevious.sa_flags & SA_SIGINFO) && gPrevious.sa_handler == SIG_IGN) sigaction(SIGINT, &gPrevious, nullptr);
}

InterruptibleCall::~InterruptibleCall() {
  std::lock_guard guard(gLock);
  if (--gCalls > 0) return;
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  // The saved handler is put back only if OnInterrupt is still installed, so a handler someone set
  // in the meantime is left alone.
  if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnInterrupt) sigaction(SIGINT, &gPrevious, nullptr);
  gStop.store(false);
}

}  // namespace kestrel_python
