#pragma once
// The control codes and interface of the test driver module (ktestdriver.sys),
// a minimal driver that exercises the kernel services the way a real one does.

#include <cstdint>

#include "platform/kernel/Guid.h"

namespace testing_support {

inline constexpr char kTestDriverModule[] = "ktestdriver.sys";
inline constexpr char kTestInterface[] = "{0B5F1C2A-1D3E-4F50-8A9B-0C1D2E3F4A5B}";

constexpr uint32_t TestCode(uint32_t function, uint32_t method) { return 0x22u << 16 | function << 2 | method; }

inline constexpr uint32_t kEcho = TestCode(0x900, 0);        // output := input
inline constexpr uint32_t kFailWith = TestCode(0x901, 0);    // completes with the status in input word 0
inline constexpr uint32_t kHold = TestCode(0x902, 0);        // queued; logs input word 0, stays pending
inline constexpr uint32_t kRelease = TestCode(0x903, 0);     // completes the held request
inline constexpr uint32_t kStats = TestCode(0x904, 0);       // {ISR calls, DPC calls, waiting, handled order...}
inline constexpr uint32_t kFillDirect = TestCode(0x905, 2);  // fills the caller's buffer with byte input[0]
inline constexpr uint32_t kGate = TestCode(0x906, 0);        // input word 0 = 1: the DPC waits at the gate

}  // namespace testing_support
