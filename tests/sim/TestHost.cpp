/*
 * Backs the bus host with one byte vector mapped at a base bus address and keeps the interrupt
 * line's state under a mutex. Each SetInterruptLine call sets the current level, appends it to the
 * change log and, on an assertion, bumps the count that WaitForAssertions waits on through the
 * condition variable.
 */
#include "tests/sim/TestHost.h"

namespace simtest {

TestHost::TestHost(uint64_t busAddress, size_t size) : base_(busAddress), memory_(size) {}

void TestHost::SetInterruptLine(bool asserted) {
  std::lock_guard lock(mutex_);
  line_ = asserted;
  // Every call is logged, even one that repeats the current level, so LineChanges shows
  // back-to-back assertions.
  changes_.push_back(asserted);
  if (asserted) ++assertions_;
  changed_.notify_all();
}

bool TestHost::Inside(uint64_t busAddress, size_t length) const {
  // Written as busAddress - base_ + length so nothing is subtracted below zero: with base 0x1000
  // and size 0x100, 8 bytes at 0x10F8 give 0xF8 + 8 = 0x100 and fit, while 9 bytes do not.
  return busAddress >= base_ && busAddress - base_ + length <= memory_.size();
}

bool TestHost::MasterAccess(uint64_t busAddress, size_t length, Move move, void* context) {
  if (!Inside(busAddress, length)) return false;
  move(memory_.data() + (busAddress - base_), length, context);
  return true;
}

bool TestHost::Line() const {
  std::lock_guard lock(mutex_);
  return line_;
}

std::vector<bool> TestHost::LineChanges() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

bool TestHost::WaitForAssertions(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Counts assertions since construction, not since this call; false only when the timeout passes
  // first.
  return changed_.wait_for(lock, timeout, [&] { return assertions_ >= count; });
}

}  // namespace simtest
