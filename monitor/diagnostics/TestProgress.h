#pragma once
// How a test's worker tells its front end how far it is. The window front end
// posts WM_TEST_PROGRESS to its page; a console front end prints. The two
// message layouts keep the words a page has always received.

#include <atomic>
#include <cstdint>

namespace monitor {

inline constexpr uint32_t WM_TEST_PROGRESS = 10001;

class TestProgressSink {
 public:
  // Queues one message; never waits for the receiver.
  virtual void Post(uintptr_t wParam, intptr_t lParam) = 0;

 protected:
  ~TestProgressSink() = default;
};

// Layout A (bus and FIFO tests): wParam = errors so far; lParam bits 0-14
// progress, bit 15 final, bits 16-31 run mode.
namespace layout_a {
inline constexpr uint32_t kFinal = 0x8000;
constexpr intptr_t Pack(uint32_t progress, bool final, uint32_t mode) {
  return static_cast<intptr_t>((progress & 0x7FFF) | (final ? kFinal : 0) | (mode & 0xFFFF) << 16);
}
constexpr uint32_t Progress(intptr_t l) { return static_cast<uint32_t>(l) & 0x7FFF; }
constexpr bool Final(intptr_t l) { return (static_cast<uint32_t>(l) & kFinal) != 0; }
constexpr uint32_t Mode(intptr_t l) { return (static_cast<uint32_t>(l) >> 16) & 0xFFFF; }
}  // namespace layout_a

// Layout B (internal memory tests): wParam bits 0-15 mode, bit 31 final, 0 at
// the end of the run; lParam bits 16-31 pass counter, bits 0-15 percent.
namespace layout_b {
inline constexpr uint32_t kFinal = 0x80000000;
constexpr uintptr_t PackW(uint32_t mode, bool final) { return (mode & 0xFFFF) | (final ? kFinal : 0); }
constexpr intptr_t PackL(uint32_t pass, uint32_t percent) {
  return static_cast<intptr_t>((pass & 0xFFFF) << 16 | (percent & 0xFFFF));
}
constexpr uint32_t Mode(uintptr_t w) { return static_cast<uint32_t>(w) & 0xFFFF; }
constexpr bool Final(uintptr_t w) { return (static_cast<uint32_t>(w) & kFinal) != 0; }
constexpr uint32_t Pass(intptr_t l) { return (static_cast<uint32_t>(l) >> 16) & 0xFFFF; }
constexpr uint32_t Percent(intptr_t l) { return static_cast<uint32_t>(l) & 0xFFFF; }
}  // namespace layout_b

// Progress messages posted and not yet handled. The worker adds one per
// message (not for the final pair) and skips posting while one is pending;
// the receiver takes one off per message it handles, and the page clears it
// when it is shown.
using PendingCounter = std::atomic<int32_t>;

}  // namespace monitor
