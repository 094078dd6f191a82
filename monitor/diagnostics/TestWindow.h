#pragma once
// The device's window moved to a test's DSP address. A test uses the window
// only when this says it shows exactly that address.

#include <cstdint>

class CBoardDevice;

// Unmaps, then maps at dspAddress; true when the window shows it.
bool MapTestWindow(CBoardDevice& device, uint32_t dspAddress);
bool WindowShows(const CBoardDevice& device, uint32_t dspAddress);
