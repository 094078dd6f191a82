/*
 * Keeps the GPIO registers in a register bank and derives pin levels from them. A GPVAL read
 * merges the stored output levels with levels from the input source. Writes to GPEN, GPDIR or
 * GPVAL recompute the driven outputs, recording and reporting each change under mutex_. History
 * returns a copy of the recording, taken under the same lock.
 */
#include "sim/Gpio.h"

#include <iterator>

namespace sim {

const RegisterSpec Gpio::kRegisterTable[] = {
    {kGpen, "GPEN", 0, kReadWrite, &Gpio::OnChange, nullptr},
    {kGpdir, "GPDIR", 0, kReadWrite, &Gpio::OnChange, nullptr},
    {kGpval, "GPVAL", 0, kReadWrite, &Gpio::OnChange, &Gpio::ReadValue},
    {0x10, "GPDH", 0, kReadWrite, nullptr, nullptr},
    {0x14, "GPHM", 0, kReadWrite, nullptr, nullptr},
    {0x18, "GPDL", 0, kReadWrite, nullptr, nullptr},
    {0x1C, "GPLM", 0, kReadWrite, nullptr, nullptr},
    {0x20, "GPGC", 0, kReadWrite, nullptr, nullptr},
    {0x24, "GPPOL", 0, kReadWrite, nullptr, nullptr},
};

Gpio::Gpio() : bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this) {}

bool Gpio::Read(uint32_t offset, bus::Width width, uint32_t* value) { return bank_.Read(offset, width, value); }
bool Gpio::Write(uint32_t offset, bus::Width width, uint32_t value) { return bank_.Write(offset, width, value); }

void Gpio::Reset() {
  bank_.Reset();
  // Once the registers are back to zero, this reports the outputs falling to 0 if any pin was
  // driven; otherwise it records nothing.
  OnChange(this, 0);
}

uint32_t Gpio::Outputs() const {
  // A pin drives high only when it is enabled, set as an output and set high in GPVAL.
  return bank_.Value(kGpval) & bank_.Value(kGpdir) & bank_.Value(kGpen);
}

uint32_t Gpio::ReadValue(void* self, uint32_t stored) {
  const auto* gpio = static_cast<Gpio*>(self);
  const uint32_t dir = gpio->bank_.Value(kGpdir), enabled = gpio->bank_.Value(kGpen);
  const uint32_t inputs = gpio->input_ ? gpio->input_() : 0;
  // Output pins read back their GPVAL bit, input pins the source's level, and disabled pins 0;
  // with no source, inputs read 0. Example: dir 0b01, enabled 0b11, stored 0b01 and inputs 0b10
  // give 0b11.
  return ((stored & dir) | (inputs & ~dir)) & enabled;
}

void Gpio::OnChange(void* self, uint32_t) {
  auto* gpio = static_cast<Gpio*>(self);
  std::lock_guard lock(gpio->mutex_);
  const uint32_t outputs = gpio->Outputs();
  // Writes that leave the outputs unchanged, such as setting GPVAL on an input pin, record
  // nothing.
  if (outputs == gpio->lastOutputs_) return;
  gpio->lastOutputs_ = outputs;
  gpio->history_.Record(outputs);
  // The listener runs with mutex_ held, so it must not call History.
  if (gpio->listener_) gpio->listener_(outputs);
}

PinHistory Gpio::History() const {
  std::lock_guard lock(mutex_);
  return history_;
}

}  // namespace sim
