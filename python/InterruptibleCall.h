#pragma once
// Ctrl-C during a long call. The call runs without the GIL, so Python cannot
// raise KeyboardInterrupt in it; while one runs, SIGINT also sets the stop
// flag every session of the module watches, so the running test ends the way
// the page's Stop ends it (its report finished), and is then passed on to
// Python's own handler, which raises KeyboardInterrupt once the call has
// returned. The second SIGINT acts the same; the call ends within a block.

#include <atomic>

namespace kestrel_python {

// The flag every session of the module stops on.
const std::atomic<bool>& StopFlag();

// Held (without the GIL) while a long call runs; the flag is cleared when the
// last such call ends, so the next call runs.
class InterruptibleCall {
 public:
  InterruptibleCall();
  ~InterruptibleCall();
  InterruptibleCall(const InterruptibleCall&) = delete;
  InterruptibleCall& operator=(const InterruptibleCall&) = delete;
};

}  // namespace kestrel_python
