#pragma once
// What the host port's HDCR asks of the rest of the board.

namespace sim {

class HostPortListener {
 public:
  virtual void OnWarmReset() = 0;
  virtual void OnDspInt() = 0;

 protected:
  ~HostPortListener() = default;
};

}  // namespace sim
