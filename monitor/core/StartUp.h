#pragma once
// The checks that stand between opening a board and showing it to the user.
// Each failure is raised as CMonitorException with the message's string id.

#include <cstdint>

namespace monitor {

class CBoardDevice;

// Message ids of the start-up failures.
enum StartUpMessage : uint32_t {
  kMsgNoVornexLibrary = 10000,
  kMsgNoBoardLibrary = 10001,
  kMsgNoBoard = 10002,
  kMsgNoMezzanine = 10003,
  kMsgInitDeviceFailed = 10006,
  kMsgBadBoardOption = 10009,
};

// Libraries bound, board found, mezzanine fitted.
void CheckBoard(CBoardDevice& device);
// Configures the board (peripherals, FPGA) and reads its configuration.
void InitializeBoard(CBoardDevice& device);
// The FPGA's configuration-done line is high: the board has been set up
// since it was powered, by this process or an earlier one.
bool FpgaConfigured(CBoardDevice& device);

}  // namespace monitor
