/*
 * Brings the DSP and its board peripherals to a known state in a fixed order. First come the warm
 * reset and GPIO set-up, then a reset pulse to the clock synthesiser on GP8, then two sends of the
 * clock word over McBSP1's pins, and last the programming of EMIFA and EMIFB. Register sequences
 * are kept as RegisterWrite tables that WriteAll replays in order. The clock word goes out byte by
 * byte through SendSerialByte and SetPins on the board's register view.
 */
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
// Only configuration 2 gets kClockWordSecond; any other value, including 0 before a connect has
// set it, gets kClockWordGeneral.
constexpr uint32_t kSecondConfiguration = 2;
constexpr uint32_t kClockWordGeneral = 0x55555555, kClockWordSecond = 0x39999999;
constexpr uint8_t kClockControlByte = 0x01;

using namespace c6416::emif;
constexpr uint32_t EmifA(uint32_t offset) { return Emif(c6416::kEmifABase, offset); }
constexpr uint32_t EmifB(uint32_t offset) { return Emif(c6416::kEmifBBase, offset); }

// GPEN 0x1FE enables GP1 to GP8, and GPDIR 0x104 makes GP8 and GP2 outputs. GPVAL 0x004 then
// drives GP2 high and GP8 low, ready for the pulse below.
constexpr RegisterWrite kResetAndGpio[] = {
    {kHdcr, kHdcrWarmReset}, {kPciis, c6416::pci::kPciisAll}, {kGpen, 0x000001FE},
    {kGpdir, 0x00000104},    {kGpval, 0x00000004},
};

// A high pulse on GP8 resets the clock synthesiser.
constexpr RegisterWrite kClockReset[] = {{kGpval, 0x00000104}, {kGpval, 0x00000004}};

// Entries are written in table order; EMIFB GBLCTL and CESEC2 are each written twice, and the
// later value is the one that stays.
constexpr RegisterWrite kMemoryInterfaces[] = {
    // EMIFA: SDRAM.
    {EmifA(kGblctl), 0x000220A0}, {EmifA(kCectl0), 0x105141D1}, {EmifA(kCesec0), 0x00000005},
    {EmifA(kSdext), 0x00175F3F},  {EmifA(kSdtim), 0x00200200},  {EmifA(kSdctl), 0x6348F000},
    // EMIFB: the board's asynchronous devices.
    {EmifB(kGblctl), 0x000920A0}, {EmifB(kGblctl), 0x000520A0}, {EmifB(kCectl0), 0x33D30F11},
    {EmifB(kCesec0), 0x00000005}, {EmifB(kCectl1), 0x109142B1}, {EmifB(kCesec1), 0x00000075},
    {EmifB(kCectl2), 0x105141B1}, {EmifB(kCesec2), 0x00000075}, {EmifB(kCesec2), 0x0000007A},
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
  const uint32_t word = ClockWord(board.configuration);
  // With the general word each byte is 0x55; the second word goes out as 0x99, 0x99, 0x99, 0x39.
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
  // Checked first, so nothing is written to a board that has no view.
  if (!HasRegisterView(board)) return E_FAIL;
  WriteAll(board, kResetAndGpio);
  // McBSP1 is held in reset before its pins are set as outputs.
  WriteRegister(board, kMcbsp1Spcr, 0);
  SetPins(board, kClockPort, kPinsAsOutputs);
  WriteAll(board, kClockReset);
  ReleaseClockPins(board);
  SendClockWord(board);
  ReleaseClockPins(board);
  SendClockWord(board);
  // The memory interfaces are programmed only after both clock-word sends.
  WriteAll(board, kMemoryInterfaces);
  return S_OK;
}

}  // namespace xkestrel
