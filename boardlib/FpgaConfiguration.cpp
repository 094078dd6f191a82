#include "boardlib/FpgaConfiguration.h"

#include <span>

#include "boardlib/DspRegisters.h"
#include "boardlib/RegisterAccess.h"
#include "boardlib/SerialPins.h"
#include "common/Status.h"
#include "platform/os/Resources.h"

namespace xkestrel {
namespace {

constexpr unsigned kConfigPort = 0;
constexpr uint32_t kStatusLine = 1u << 1, kDoneLine = 1u << 3;  // GP1, GP3
// Pins as outputs, data 1, clock 1; with and without the control line.
constexpr uint32_t kControlLow = 0x0000FF22, kControlHigh = kControlLow | kPinFrame;
constexpr uint32_t kSettleMs = 10;
constexpr uint8_t kTrailingBytes[] = {0x00, 0x00};  // clocks for the FPGA's start-up

// McBSP0 into a known state, transmitter in reset, pins general-purpose.
constexpr RegisterWrite kPortSetup[] = {
    {kMcbsp0Spcr, 0x01001800}, {kMcbsp0Xcr, 0x000C0000}, {kMcbsp0Srgr, 0x00000080},
    {kMcbsp0Pcr, 0x00000200},  {kMcbsp0Spcr, 0x01401800}, {kMcbsp0Spcr, 0},
};

// Reads GPVAL afresh: is `line` at `high`?
bool LineIs(const Board& board, uint32_t line, bool high) {
  return ((ReadRegister(board, kGpval) & line) != 0) == high;
}

void SetControl(Board& board, uint32_t pins) {
  SetPins(board, kConfigPort, pins);
  os::Sleep(kSettleMs);
}

void SendBytes(Board& board, std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) SendSerialByte(board, kConfigPort, byte);
}

}  // namespace

int32_t ConfigureFpga(Board& board) {
  if (!HasRegisterView(board)) return E_FAIL;
  os::Resource image;
  if (!os::FindResource(os::ThisModule(), kFpgaImageType, kFpgaImageId, &image)) return E_FAIL;
  for (const RegisterWrite& w : kPortSetup) WriteRegister(board, w.address, w.value);
  SetControl(board, kControlLow);
  SetControl(board, kControlHigh);
  // While the control line is high the FPGA clears itself: done and status low.
  if (!LineIs(board, kDoneLine, false) || !LineIs(board, kStatusLine, false)) return E_FAIL;
  SetControl(board, kControlLow);
  // Cleared and ready for data: status rises.
  if (!LineIs(board, kDoneLine, false) || !LineIs(board, kStatusLine, true)) return E_FAIL;
  SendBytes(board, {static_cast<const uint8_t*>(image.data), image.size});
  // A bad stream pulls status low.
  if (!LineIs(board, kStatusLine, true)) return E_FAIL;
  SendBytes(board, kTrailingBytes);
  return LineIs(board, kDoneLine, true) ? S_OK : E_FAIL;
}

}  // namespace xkestrel
