/*
 * Bit-bangs serial data and the FPGA configuration handshake through a McBSP port's PCR. Each PCR
 * write goes through SetPcr, which keeps a per-port copy of the last value so that SendByte can
 * change the clock bit (bit 1) and the data bit (bit 5) without disturbing the others. SendWord,
 * SendClockWord and ConfigureFpga are built on these two calls and the GPIO registers.
 */
#include "tests/sim/PinDriver.h"

namespace simtest {

void PinDriver::SetPcr(unsigned port, uint32_t value) {
  // The copy must be updated on every write, because SendByte builds each value from it.
  shadow_[port] = value;
  bus_.WriteRegister(kPcr[port], value);
}

void PinDriver::SendByte(unsigned port, uint8_t byte) {
  for (int i = 0; i < 8; ++i) {
    // Each bit takes three writes: clock low, the data bit set or cleared, then clock high.
    SetPcr(port, shadow_[port] & ~0x02u);
    SetPcr(port, (byte >> i) & 1 ? shadow_[port] | 0x20u : shadow_[port] & ~0x20u);
    SetPcr(port, shadow_[port] | 0x02u);
  }
}

void PinDriver::SendWord(uint32_t word) {
  for (int b = 0; b < 4; ++b) SendByte(1, static_cast<uint8_t>(word >> (8 * b)));
  // A trailing 0x01 byte follows the four word bytes, and then bit 3 is pulsed high and low.
  SendByte(1, 0x01);
  SetPcr(1, 0xFF08);
  SetPcr(1, 0xFF00);
}

void PinDriver::SendClockWord(uint32_t word) {
  bus_.WriteRegister(kGpen, 0x1FE);
  bus_.WriteRegister(kGpdir, 0x104);
  bus_.WriteRegister(kGpval, 0x004);
  bus_.WriteRegister(kSpcr[1], 0);
  SetPcr(1, 0xFF00);
  bus_.WriteRegister(kGpval, 0x104);
  bus_.WriteRegister(kGpval, 0x004);
  for (int repeat = 0; repeat < 2; ++repeat) {
    bus_.WriteRegister(kSpcr[1], 0);
    bus_.WriteRegister(kPcr[1], 0xFF00);
    SendWord(word);
  }
}

int PinDriver::ConfigureFpga(const std::vector<uint8_t>& image, bool extraClocks) {
  constexpr uint32_t kStatus = 1u << 1, kDone = 1u << 3;
  bus_.WriteRegister(kGpen, 0x1FE);
  bus_.WriteRegister(kGpdir, 0x104);
  bus_.WriteRegister(kSpcr[0], 0x01001800);
  bus_.WriteRegister(0x018C0010, 0x000C0000);
  bus_.WriteRegister(0x018C0014, 0x00000080);
  bus_.WriteRegister(kPcr[0], 0x00000200);
  bus_.WriteRegister(kSpcr[0], 0x01401800);
  bus_.WriteRegister(kSpcr[0], 0);
  SetPcr(0, 0xFF22);
  SetPcr(0, 0xFF2A);
  // Done or status must be low before the handshake.
  if (bus_.ReadRegister(kGpval) & kDone) return 5;
  if (bus_.ReadRegister(kGpval) & kStatus) return 5;
  SetPcr(0, 0xFF22);
  // Status must have gone high after the pulse on bit 3.
  if (bus_.ReadRegister(kGpval) & kDone) return 7;
  if (!(bus_.ReadRegister(kGpval) & kStatus)) return 7;
  for (uint8_t byte : image) SendByte(0, byte);
  // Status must still be high after the image has been sent.
  if (!(bus_.ReadRegister(kGpval) & kStatus)) return 9;
  if (extraClocks) {
    // Two extra bytes give the device extra clocks before done is checked.
    SendByte(0, 0);
    SendByte(0, 0);
  }
  if (!(bus_.ReadRegister(kGpval) & kDone)) return 11;
  return 0;
}

}  // namespace simtest
