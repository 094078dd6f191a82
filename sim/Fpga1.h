#pragma once
// FPGA1's 16-bit registers on EMIFB CE0 (0x60000000). An unconfigured FPGA does
// not answer on the bus.
//   0x0 ID       design id of the loaded image (read only)
//   0x2 CONTROL  write: bit 0 runs the acquisition; read: FIFO status, bit 0 data ready
//   0x6 MODE     bit 2 counter test mode, bit 3 clears the FIFO (acts once)
//   0x8 TEST     plain read/write, for the bus test
//   0xA LEVEL    words in the FIFO (read only)
//   0xC CONFIG   bit 0 EDMA events, bits 1-2 threshold (2048/1024/512/256 words),
//                bits 4-5 sampled channel A-D, bit 8 FIFO write enable

#include <cstdint>

#include "sim/AdcFifo.h"
#include "sim/FpgaConfigurator.h"
#include "sim/Peripheral.h"
#include "sim/RegisterBank.h"

namespace sim {

class Fpga1 final : public Peripheral {
 public:
  static constexpr uint32_t kId = 0x0, kControl = 0x2, kMode = 0x6, kTest = 0x8, kLevel = 0xA, kConfig = 0xC;

  Fpga1(const FpgaConfigurator& configurator, AdcFifo& fifo);

  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;
  RegisterBank& Registers() { return bank_; }

 private:
  static const RegisterSpec kRegisterTable[];
  static uint32_t ReadId(void* self, uint32_t stored);
  static uint32_t ReadStatus(void* self, uint32_t stored);
  static uint32_t ReadLevel(void* self, uint32_t stored);
  static void OnControl(void* self, uint32_t value);
  static void OnMode(void* self, uint32_t value);
  static void OnConfig(void* self, uint32_t value);

  const FpgaConfigurator& configurator_;
  AdcFifo& fifo_;
  RegisterBank bank_;
};

}  // namespace sim
