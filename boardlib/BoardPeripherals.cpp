#include "boardlib/BoardPeripherals.h"

#include <span>

#include "boardlib/DspRegisters.h"
#include "boardlib/RegisterAccess.h"
#include "boardlib/SerialPins.h"
#include "common/Status.h"

namespace xkestrel {
namespace {

constexpr unsigned kClockPort = 1;
constexpr uint32_t kPinsAsOutputs = 0x0000FF00;
constexpr uint32_t kSecondConfiguration = 2;
constexpr uint32_t kClockWordGeneral = 0x55555555, kClockWordSecond = 0x39999999;
constexpr uint8_t kClockControlByte = 0x01;

constexpr RegisterWrite kResetAndGpio[] = {
    {kHdcr, kHdcrWarmReset}, {kPciis, 0x0000FFFF},   {kGpen, 0x000001FE},
    {kGpdir, 0x00000104},    {kGpval, 0x00000004},
};

// A high pulse on GP8 resets the clock synthesiser.
constexpr RegisterWrite kClockReset[] = {{kGpval, 0x00000104}, {kGpval, 0x00000004}};

constexpr RegisterWrite kMemoryInterfaces[] = {
    // EMIFA: SDRAM.
    {0x01800000, 0x000220A0}, {0x01800008, 0x105141D1}, {0x01800048, 0x00000005},
    {0x01800020, 0x00175F3F}, {0x0180001C, 0x00200200}, {0x01800018, 0x6348F000},
    // EMIFB: the board's asynchronous devices.
    {0x01A80000, 0x000920A0}, {0x01A80000, 0x000520A0}, {0x01A80008, 0x33D30F11},
    {0x01A80048, 0x00000005}, {0x01A80004, 0x109142B1}, {0x01A80044, 0x00000075},
    {0x01A80010, 0x105141B1}, {0x01A80050, 0x00000075}, {0x01A80050, 0x0000007A},
};

void WriteAll(const Board& board, std::span<const RegisterWrite> writes) {
  for (const RegisterWrite& w : writes) WriteRegister(board, w.address, w.value);
}

// Serial port in reset, its pins outputs.
void ReleaseClockPins(const Board& board) {
  WriteRegister(board, kMcbsp1Spcr, 0);
  WriteRegister(board, PinControlRegister(kClockPort), kPinsAsOutputs);
}

// The clock word, least significant byte first, the control byte, and a high
// pulse on FSX that latches them.
void SendClockWord(Board& board) {
  const uint32_t word = ClockWord(board.m_configuration);
  for (unsigned shift = 0; shift < 32; shift += 8) SendSerialByte(board, kClockPort, static_cast<uint8_t>(word >> shift));
  SendSerialByte(board, kClockPort, kClockControlByte);
  SetPins(board, kClockPort, kPinsAsOutputs | kPinFrame);
  SetPins(board, kClockPort, kPinsAsOutputs);
}

}  // namespace

uint32_t ClockWord(uint32_t configuration) {
  return configuration == kSecondConfiguration ? kClockWordSecond : kClockWordGeneral;
}

int32_t SetupBoardPeripherals(Board& board) {
  if (!HasRegisterView(board)) return E_FAIL;
  WriteAll(board, kResetAndGpio);
  WriteRegister(board, kMcbsp1Spcr, 0);
  SetPins(board, kClockPort, kPinsAsOutputs);
  WriteAll(board, kClockReset);
  ReleaseClockPins(board);
  SendClockWord(board);
  ReleaseClockPins(board);
  SendClockWord(board);
  WriteAll(board, kMemoryInterfaces);
  return S_OK;
}

}  // namespace xkestrel
