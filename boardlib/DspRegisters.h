#pragma once
// Addresses of the TMS320C6416 registers the library writes, and a register
// write as table data.

#include <cstdint>

namespace xkestrel {

inline constexpr uint32_t kHdcr = 0x01C1FFF4;  // host-to-DSP control
inline constexpr uint32_t kHdcrWarmReset = 1, kHdcrDspInt = 2;
inline constexpr uint32_t kPciis = 0x01C00008;
inline constexpr uint32_t kGpen = 0x01B00000, kGpdir = 0x01B00004, kGpval = 0x01B00008;
inline constexpr uint32_t kMcbsp0Spcr = 0x018C0008, kMcbsp0Xcr = 0x018C0010, kMcbsp0Srgr = 0x018C0014;
inline constexpr uint32_t kMcbsp1Spcr = 0x01900008;

struct RegisterWrite {
  uint32_t address;
  uint32_t value;
};

}  // namespace xkestrel
