#pragma once
// Configuration of the board's FPGA from the image in the library's own
// resources, bit-serially through the McBSP0 pins, with the FPGA's status and
// done lines read back on GP1 and GP3.

#include <cstdint>

#include "boardlib/Board.h"

namespace xkestrel {

inline constexpr char kFpgaImageType[] = "CPLD";
inline constexpr uint32_t kFpgaImageId = 1004;

// S_OK once the FPGA reports done; E_FAIL at the first check that does not
// hold (nothing is retried), or when the image or the register view is missing.
int32_t ConfigureFpga(Board& board);

}  // namespace xkestrel
