/*
 * Moves the device's window to a test's DSP address and confirms it shows exactly that address.
 */
#include "monitor/diagnostics/TestWindow.h"

#include "monitor/core/CBoardDevice.h"

bool WindowShows(const CBoardDevice& device, uint32_t dspAddress) {
  return device.m_pWindow != nullptr && device.m_windowBase == dspAddress;
}

bool MapTestWindow(CBoardDevice& device, uint32_t dspAddress) {
  device.UnmapWindow();
  return device.MapWindow(dspAddress) >= 0 && WindowShows(device, dspAddress);
}
