#pragma once
// The TMS320C6416 registers the library writes, by their DSP addresses, and a
// register write as table data.

#include <cstdint>

#include "common/C6416Registers.h"

namespace xkestrel {

using c6416::kGpdir;
using c6416::kGpen;
using c6416::kGpval;
using c6416::kHdcr;
using c6416::kPciis;
using c6416::hostport::kHdcrDspInt;
using c6416::hostport::kHdcrWarmReset;

constexpr uint32_t Emif(uint32_t base, uint32_t offset) { return base + offset; }
constexpr uint32_t McbspRegister(unsigned port, uint32_t offset) { return c6416::mcbsp::kBases[port] + offset; }

inline constexpr uint32_t kMcbsp0Spcr = McbspRegister(0, c6416::mcbsp::kSpcr),
                          kMcbsp0Xcr = McbspRegister(0, c6416::mcbsp::kXcr),
                          kMcbsp0Srgr = McbspRegister(0, c6416::mcbsp::kSrgr),
                          kMcbsp0Pcr = McbspRegister(0, c6416::mcbsp::kPcr),
                          kMcbsp1Spcr = McbspRegister(1, c6416::mcbsp::kSpcr);

struct RegisterWrite {
  uint32_t address;
  uint32_t value;
};

}  // namespace xkestrel
