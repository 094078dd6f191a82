#pragma once
// One multichannel buffered serial port, used here only as three general-purpose
// pins: with the transmitter in reset and XIOEN set in PCR, PCR bit 1 drives
// CLKX, bit 3 FSX and bit 5 DX. Whatever is wired to the pins (the FPGA
// configuration port, the clock synthesiser) hears every change.

#include <cstdint>

#include "sim/BiasedLock.h"
#include "sim/Peripheral.h"
#include "sim/PinHistory.h"
#include "sim/RegisterBank.h"
#include "sim/SerialPins.h"

namespace sim {

class McbspPort final : public Peripheral {
 public:
  static constexpr uint32_t kSpcr = 0x08, kXcr = 0x10, kSrgr = 0x14, kPcr = 0x24;
  static constexpr uint32_t kSpcrXrst = 1u << 16, kPcrXioen = 1u << 13;

  McbspPort();

  void SetListener(SerialPinListener* listener) { listener_ = listener; }
  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;
  void Reset();

  RegisterBank& Registers() { return bank_; }
  PinHistory History();

 private:
  static const RegisterSpec kRegisterTable[];
  static void OnSpcr(void* self, uint32_t value);
  void DrivePins(uint32_t pcr);

  RegisterBank bank_;
  const int pcrSlot_;
  SerialPinListener* listener_ = nullptr;
  BiasedLock lock_;  // guards what follows; one writer at a time is the usual case
  bool transmitterReset_ = true;  // SPCR XRST clear: the pins may be general-purpose
  uint32_t levels_ = 0;
  PinHistory history_;
};

}  // namespace sim
