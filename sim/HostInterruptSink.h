#pragma once
// Where the DSP's interrupt to the host goes.

namespace sim {

class HostInterruptSink {
 public:
  virtual void RaiseHostInterrupt() = 0;

 protected:
  ~HostInterruptSink() = default;
};

}  // namespace sim
