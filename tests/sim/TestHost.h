#pragma once
// A bus host for the board tests: one block of host memory at a bus address,
// and a record of the interrupt line.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/bus/PciBus.h"

namespace simtest {

class TestHost final : public bus::Host {
 public:
  TestHost(uint64_t busAddress, size_t size);

  void SetInterruptLine(bool asserted) override;
  bool MasterAccess(uint64_t busAddress, size_t length, Move move, void* context) override;

  unsigned char* Memory() { return memory_.data(); }
  uint64_t BusAddress() const { return base_; }
  bool Line() const;
  std::vector<bool> LineChanges() const;
  // Waits until the line has been asserted `count` times in all.
  bool WaitForAssertions(size_t count, std::chrono::milliseconds timeout);

 private:
  bool Inside(uint64_t busAddress, size_t length) const;

  uint64_t base_;
  std::vector<unsigned char> memory_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool line_ = false;
  size_t assertions_ = 0;
  std::vector<bool> changes_;
};

}  // namespace simtest
