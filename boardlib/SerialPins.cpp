/*
 * Drives the McBSP pins as plain lines by writing each port's PCR, and keeps the last value
 * written in board.pinShadow so that bit changes need no register read. SetPins sets the shadow.
 * SendSerialByte starts from the shadow and stores its final value back, so the shadow matches the
 * PCR only while these two are its writers.
 */
#include "boardlib/SerialPins.h"

#include <array>

#include "boardlib/DspRegisters.h"
#include "boardlib/RegisterAccess.h"

namespace xkestrel {
namespace {

constexpr std::array<uint32_t, kSerialPortCount> kPinControl{
    McbspRegister(0, c6416::mcbsp::kPcr), McbspRegister(1, c6416::mcbsp::kPcr), McbspRegister(2, c6416::mcbsp::kPcr)};

}  // namespace

// at() throws std::out_of_range for a port above 2.
uint32_t PinControlRegister(unsigned port) { return kPinControl.at(port); }

void SetPins(Board& board, unsigned port, uint32_t value) {
  board.pinShadow.at(port) = value;
  WriteRegister(board, kPinControl.at(port), value);
}

void SendSerialByte(Board& board, unsigned port, uint8_t byte) {
  // Unlike SetPins, a bad port is ignored silently here.
  if (port >= kSerialPortCount) return;
  // One look-up for the eight bits: this runs for every byte of the FPGA image.
  volatile void* const pcr = RegisterAt(board, kPinControl[port]);
  uint32_t shadow = board.pinShadow[port];
  for (unsigned bit = 0; bit < 8; ++bit) {
    shadow &= ~kPinClock;
    kio_write32(pcr, shadow);
    shadow = (byte >> bit) & 1 ? shadow | kPinData : shadow & ~kPinData;
    kio_write32(pcr, shadow);
    shadow |= kPinClock;
    kio_write32(pcr, shadow);
  }
  // After the loop the clock is left high and data holds the byte's most significant bit.
  board.pinShadow[port] = shadow;
}

}  // namespace xkestrel
