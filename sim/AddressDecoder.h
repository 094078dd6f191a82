#pragma once
// The DSP address map:
//   0x00000000-0x000FFFFF  internal memory (1 MB)
//   0x01800000-0x01FFFFFF  peripheral registers, one block per 256 KB
//   0x60000000-0x600FFFFF  EMIFB CE0: FPGA1 registers (16-bit device)
//   0x60100000-0x601001FF  EMIFB CE0: FPGA2, the mezzanine window (16-bit device)
//   0x64000000-0x67FFFFFF  EMIFB CE1: the ADC FIFO read port (16-bit)
//   0x80000000-0x87FFFFFF  SDRAM on EMIFA CE0 (128 MB, answers once EMIFA is set up)
// EMIFB devices are 16 bits wide: a 32-bit access is two 16-bit accesses, low
// half first, and every 16-bit transfer crosses the EMIFB data lines.
// The model keeps its own copy of this map, as the board's wiring; the host
// and the DSP programs take theirs from common/BoardMap.h, and a test holds
// the two together.

#include <array>
#include <cstdint>
#include <optional>

#include "sim/AdcFifo.h"
#include "sim/DspBus.h"
#include "sim/Emif.h"
#include "sim/FpgaConfigurator.h"
#include "sim/Peripheral.h"
#include "sim/RamRegion.h"
#include "sim/SimConfig.h"

namespace sim {

struct DecoderParts {
  RamRegion* internal = nullptr;
  RamRegion* sdram = nullptr;
  const Emif* emifA = nullptr;
  std::array<Peripheral*, 32> peripherals{};  // by (address - 0x01800000) >> 18
  Peripheral* fpga1 = nullptr;
  Peripheral* mezzanine = nullptr;
  AdcFifo* fifo = nullptr;
  const FpgaConfigurator* configurator = nullptr;
  std::optional<StuckLine> stuckLine;
};

// Peripheral blocks of the register space, by DSP base address.
enum class PeripheralBlock : uint32_t {
  kEmifABase = 0x01800000, kMcbsp0Base = 0x018C0000, kMcbsp1Base = 0x01900000, kEdmaBase = 0x01A00000,
  kMcbsp2Base = 0x01A40000, kEmifBBase = 0x01A80000, kGpioBase = 0x01B00000, kPciPortBase = 0x01C00000,
};

class AddressDecoder final : public DspBus {
 public:
  static constexpr uint32_t kRegistersBase = 0x01800000, kRegistersEnd = 0x02000000;
  static constexpr uint32_t kFpga1Base = 0x60000000, kFpga2Base = 0x60100000, kFpga2End = 0x60100200;
  static constexpr uint32_t kCe0End = 0x64000000, kFifoBase = 0x64000000, kCe1End = 0x68000000;
  static constexpr unsigned kPeripheralShift = 18;

  void Attach(const DecoderParts& parts) { parts_ = parts; }

  uint32_t Read(uint32_t address, bus::Width width) override;
  void Write(uint32_t address, bus::Width width, uint32_t value) override;
  // A write to the peripheral registers by offset from kRegistersBase (the
  // host's register BAR lands here directly).
  void WriteRegister(uint32_t offset, bus::Width width, uint32_t value) {
    offset &= ~(static_cast<uint32_t>(width) - 1);
    if (Peripheral* p = parts_.peripherals[offset >> kPeripheralShift])
      p->Write(offset & ((1u << kPeripheralShift) - 1), width, value);
  }
  void ReadBlock(uint32_t address, void* destination, size_t length, bool fixed) override;
  void WriteBlock(uint32_t address, const void* source, size_t length, bool fixed) override;

 private:
  RamRegion* Ram(uint32_t address, size_t length) const;
  uint16_t EmifbRead(uint32_t address);
  void EmifbWrite(uint32_t address, bus::Width width, uint32_t value);
  uint16_t DataLines(uint16_t value) const;

  DecoderParts parts_;
};

}  // namespace sim
