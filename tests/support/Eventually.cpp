/*
 * Polls the condition every 200 microseconds against a steady-clock deadline, then checks once
 * more after it, so a condition that came true during the last sleep still counts.
 */
#include "tests/support/Eventually.h"

#include <thread>

namespace testing_support {

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace testing_support
