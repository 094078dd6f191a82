/*
 * Runs the start-up steps on a CBoardDevice and throws CMonitorException with the message id at
 * the first failure. The checks go in order: board library, Vornex library, board present,
 * mezzanine seen through the window at the EMIFB CE0 base.
 */
#include "monitor/core/StartUp.h"

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "common/C6416Registers.h"
#include "monitor/core/CMonitorException.h"

namespace monitor {

void CheckBoard(CBoardDevice& device) {
  if (!device.XkestrelBound()) throw CMonitorException(kMsgNoBoardLibrary);
  if (!device.VornexBound()) throw CMonitorException(kMsgNoVornexLibrary);
  // Only S_FALSE counts as absent; any other result lets start-up go on.
  if (device.IsPresent() == S_FALSE) throw CMonitorException(kMsgNoBoard);
  device.MapWindow(boardmap::kEmifbCe0Base);
  // Only "not found" stops here; any other answer lets start-up go on.
  const bool absent = device.MezzanineIsPresent() == S_FALSE;
  device.UnmapWindow();
  if (absent) throw CMonitorException(kMsgNoMezzanine);
}

void InitializeBoard(CBoardDevice& device) {
  const int32_t status = device.InitDevice();
  // The configuration is read even when InitDevice failed, before the throw.
  device.ReadConfiguration();
  if (status < 0) throw CMonitorException(kMsgInitDeviceFailed);
}

bool FpgaConfigured(CBoardDevice& device) {
  // The done line is GP3.
  constexpr uint32_t kDoneLine = 1u << 3;
  uint32_t gpval = 0;
  // A failed read counts as not configured.
  return device.ReadDsp(c6416::kGpval, &gpval) == S_OK && (gpval & kDoneLine) != 0;
}

}  // namespace monitor
