#pragma once
// An external memory interface's control registers (EMIFA at 0x01800000,
// EMIFB at 0x01A80000). For EMIFA the model tracks whether the SDRAM has been
// set up: CE0 programmed as SDRAM and an SDCTL write with INIT. Until then the
// SDRAM does not answer meaningfully.

#include <atomic>
#include <cstdint>

#include "sim/Peripheral.h"
#include "sim/RegisterBank.h"

namespace sim {

class Emif final : public Peripheral {
 public:
  static constexpr uint32_t kGblctl = 0x00, kCectl1 = 0x04, kCectl0 = 0x08, kCectl2 = 0x10, kCectl3 = 0x14,
                            kSdctl = 0x18, kSdtim = 0x1C, kSdext = 0x20, kCesec1 = 0x44, kCesec0 = 0x48,
                            kCesec2 = 0x50, kCesec3 = 0x54;
  static constexpr uint32_t kSdctlInit = 1u << 24;

  Emif();

  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;
  void Reset();

  bool SdramReady() const;
  RegisterBank& Registers() { return bank_; }

 private:
  static const RegisterSpec kRegisterTable[];
  static void OnSdctl(void* self, uint32_t value);

  RegisterBank bank_;
  std::atomic<bool> sdramInitialised_{false};
};

}  // namespace sim
