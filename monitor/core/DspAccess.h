#pragma once
// How the host reaches one word of any DSP address: the DSP's registers
// through the fixed register view, everything else through the movable memory
// window. The external 16-bit bus (0x60000000-0x6FFFFFFF) is reached with
// 16-bit accesses. CBoardDevice::ReadDsp and WriteDsp follow these rules.

#include <cstdint>

namespace monitor {

enum class DspPath { kRegisterView, kWindow16, kWindow32 };

// How a read of address reaches it (writes to the register range take the
// window like any other address).
DspPath ReadPath(uint32_t address);
DspPath WritePath(uint32_t address);
// True for the 16-bit external bus.
bool IsExternalBus(uint32_t address);

}  // namespace monitor
