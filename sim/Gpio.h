#pragma once
// The general-purpose pins (0x01B00000): GPEN enables a pin, GPDIR makes it an
// output, GPVAL drives outputs and reads inputs from whatever the board wires
// to them (the FPGA's status and done lines on GP1 and GP3).

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "sim/Peripheral.h"
#include "sim/PinHistory.h"
#include "sim/RegisterBank.h"

namespace sim {

class Gpio final : public Peripheral {
 public:
  static constexpr uint32_t kGpen = 0x00, kGpdir = 0x04, kGpval = 0x08;
  using InputSource = std::function<uint32_t()>;     // levels of the externally driven pins
  using OutputListener = std::function<void(uint32_t)>;  // levels of the driven pins, on change

  Gpio();

  void SetInputSource(InputSource source) { input_ = std::move(source); }
  void SetOutputListener(OutputListener listener) { listener_ = std::move(listener); }

  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;
  void Reset();

  uint32_t Outputs() const;  // driven levels of the enabled output pins
  RegisterBank& Registers() { return bank_; }
  PinHistory History() const;

 private:
  static const RegisterSpec kRegisterTable[];
  static void OnChange(void* self, uint32_t value);
  static uint32_t ReadValue(void* self, uint32_t stored);

  RegisterBank bank_;
  InputSource input_;
  OutputListener listener_;
  mutable std::mutex mutex_;
  uint32_t lastOutputs_ = 0;
  PinHistory history_;
};

}  // namespace sim
