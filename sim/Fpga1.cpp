/*
 * Exposes FPGA1's registers through a register bank whose hooks forward to the AdcFifo and read
 * the design id from the configurator. Every bus access is refused while the configurator reports
 * the FPGA unconfigured. A CONTROL read returns the FIFO status, not the value last written.
 */
#include "sim/Fpga1.h"

#include <iterator>

namespace sim {

const RegisterSpec Fpga1::kRegisterTable[] = {
    {kId, "ID", 0, kReadOnly, nullptr, &Fpga1::ReadId},
    {kControl, "CONTROL", 0, kReadWrite, &Fpga1::OnControl, &Fpga1::ReadStatus},
    {kMode, "MODE", 0, kReadWrite, &Fpga1::OnMode, nullptr},
    {kTest, "TEST", 0, kReadWrite, nullptr, nullptr},
    {kLevel, "LEVEL", 0, kReadOnly, nullptr, &Fpga1::ReadLevel},
    {kConfig, "CONFIG", 0, kReadWrite, &Fpga1::OnConfig, nullptr},
};

Fpga1::Fpga1(const FpgaConfigurator& configurator, AdcFifo& fifo)
    : configurator_(configurator), fifo_(fifo), bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this, 2) {}

// Returns false without touching the bank while the FPGA is unconfigured.
bool Fpga1::Read(uint32_t offset, bus::Width width, uint32_t* value) {
  return configurator_.Configured() && bank_.Read(offset, width, value);
}

bool Fpga1::Write(uint32_t offset, bus::Width width, uint32_t value) {
  return configurator_.Configured() && bank_.Write(offset, width, value);
}

// Only the low 16 bits of the design id fit the register.
uint32_t Fpga1::ReadId(void* self, uint32_t) { return static_cast<Fpga1*>(self)->configurator_.DesignId() & 0xFFFF; }
uint32_t Fpga1::ReadStatus(void* self, uint32_t) { return static_cast<Fpga1*>(self)->fifo_.Status(); }
uint32_t Fpga1::ReadLevel(void* self, uint32_t) { return static_cast<uint32_t>(static_cast<Fpga1*>(self)->fifo_.Level()); }
// Only bit 0 of CONTROL starts or stops acquisition.
void Fpga1::OnControl(void* self, uint32_t value) { static_cast<Fpga1*>(self)->fifo_.SetRun(value & 1); }

// The FIFO sees the full mode word first; clearing kModeClear afterwards makes the clear bit act
// once and read back as 0.
void Fpga1::OnMode(void* self, uint32_t value) {
  auto* fpga = static_cast<Fpga1*>(self);
  fpga->fifo_.SetMode(static_cast<uint16_t>(value));
  fpga->bank_.ClearBits(kMode, AdcFifo::kModeClear);
}

void Fpga1::OnConfig(void* self, uint32_t value) { static_cast<Fpga1*>(self)->fifo_.SetConfig(static_cast<uint16_t>(value)); }

}  // namespace sim
