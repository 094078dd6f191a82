#pragma once
// ISL5216 register addresses the library names. Global registers live at
// 0xF800-0xF83F; a channel's registers at (channel << 12) + n.

#include <cstdint>

namespace vornex::chipreg {

inline constexpr uint32_t kGlobalBase = 0xF800;
inline constexpr uint32_t kRouting = 0xF801;
inline constexpr uint32_t kChannelMask = 0xF802;
inline constexpr uint32_t kDetectorInput = 0xF804;
inline constexpr uint32_t kDetectorControl = 0xF805;
inline constexpr uint32_t kDetectorResult = 0xF806;
inline constexpr uint32_t kSyncStrobe2 = 0xF809;
inline constexpr uint32_t kSyncStrobe1 = 0xF80A;
inline constexpr uint32_t kCurrentGain = 0x0F;  // per channel

}  // namespace vornex::chipreg
