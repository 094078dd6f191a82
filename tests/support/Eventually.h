#pragma once
// Waiting on a condition in a test: polls until it holds or the limit passes.
// The limit only bounds a failing test; a passing one returns as soon as the
// condition holds.

#include <chrono>
#include <functional>

namespace testing_support {

// True when the condition held within the limit.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

}  // namespace testing_support
