#pragma once
// One word of any DSP address from the host: the DSP's registers through the
// fixed register view, everything else through the movable memory window,
// which is moved to the address when it shows another page. The external
// 16-bit bus (0x60000000-0x6FFFFFFF) is reached with 16-bit accesses.
//
// Every access checks that the window really shows the address before it
// touches it, and goes through the checked accessors: a mapping that failed
// or a view that is gone returns a failure and leaves *value as it was.

#include <cstdint>

class CBoardDevice;

namespace monitor {

enum class DspPath { kRegisterView, kWindow16, kWindow32 };

inline constexpr uint32_t kRegisterViewFirst = 0x01800000;
inline constexpr uint32_t kRegisterViewEnd = 0x02000000;
inline constexpr uint32_t kExternalBusFirst = 0x60000000;
inline constexpr uint32_t kExternalBusEnd = 0x70000000;
inline constexpr uint32_t kWindowBytes = 0x00400000;
// The window is moved to the address rounded down to this.
inline constexpr uint32_t kWindowRequestMask = 0xFFFF0000;

// How a read of address reaches it (writes to the register range take the
// window like any other address).
DspPath ReadPath(uint32_t address);
DspPath WritePath(uint32_t address);
// True for the 16-bit external bus.
bool IsExternalBus(uint32_t address);

// 0 on success; E_FAIL when the window cannot be made to show the address;
// the platform's fault code when the host faulted on the access.
int32_t ReadDsp(CBoardDevice& device, uint32_t address, uint32_t* value);
int32_t WriteDsp(CBoardDevice& device, uint32_t address, uint32_t value);

// Moves the window, when needed, so that it shows address; false when it
// cannot (a failed map, or another client holds the window elsewhere).
bool ShowInWindow(CBoardDevice& device, uint32_t address);

}  // namespace monitor
