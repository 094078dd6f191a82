#include "monitor/core/StartUp.h"

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "common/C6416Registers.h"
#include "monitor/core/CMonitorException.h"
#include "monitor/core/DspAccess.h"

void CheckBoard(CBoardDevice& device) {
  if (!device.XkestrelBound()) throw CMonitorException(kMsgNoBoardLibrary);
  if (!device.VornexBound()) throw CMonitorException(kMsgNoVornexLibrary);
  if (device.m_xkestrel.IsPresent(device.m_board) == S_FALSE) throw CMonitorException(kMsgNoBoard);
  device.MapWindow(CBoardDevice::kMezzanineBase);
  // Only "not found" stops here; any other answer lets start-up go on.
  const bool absent = device.m_vornex.IsPresent(device.m_board) == S_FALSE;
  device.UnmapWindow();
  if (absent) throw CMonitorException(kMsgNoMezzanine);
}

void InitializeBoard(CBoardDevice& device) {
  const int32_t status = device.m_xkestrel.InitDevice(device.m_board);
  ReadBoardConfiguration(device);
  if (status < 0) throw CMonitorException(kMsgInitDeviceFailed);
}

void ReadBoardConfiguration(CBoardDevice& device) {
  uint32_t record[2] = {8, 0};
  if (device.m_xkestrel.GetConfig(device.m_board, record) >= 0)
    device.m_configuration = static_cast<int32_t>(record[1]);
}

bool FpgaConfigured(CBoardDevice& device) {
  // The done line is GP3.
  constexpr uint32_t kDoneLine = 1u << 3;
  uint32_t gpval = 0;
  return monitor::ReadDsp(device, c6416::kGpval, &gpval) == S_OK && (gpval & kDoneLine) != 0;
}
