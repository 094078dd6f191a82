/*
 * Holds the EMIF registers with their reset values in a register bank and tracks one extra flag.
 * An SDCTL write with INIT set marks the SDRAM initialised and Reset clears the mark. SdramReady
 * requires that flag together with an SDRAM memory type in CECTL0.
 */
#include "sim/Emif.h"

#include <iterator>

namespace sim {

namespace {
constexpr uint32_t kCectlDefault = 0xFFFFFF23;  // slowest asynchronous timing, 32-bit
}

const RegisterSpec Emif::kRegisterTable[] = {
    {kGblctl, "GBLCTL", 0x00003300, kReadWrite, nullptr, nullptr},
    {kCectl1, "CECTL1", kCectlDefault, kReadWrite, nullptr, nullptr},
    {kCectl0, "CECTL0", kCectlDefault, kReadWrite, nullptr, nullptr},
    {kCectl2, "CECTL2", kCectlDefault, kReadWrite, nullptr, nullptr},
    {kCectl3, "CECTL3", kCectlDefault, kReadWrite, nullptr, nullptr},
    {kSdctl, "SDCTL", 0x02A99000, kReadWrite, &Emif::OnSdctl, nullptr},
    {kSdtim, "SDTIM", 0x00000080, kReadWrite, nullptr, nullptr},
    {kSdext, "SDEXT", 0x0017FFFF, kReadWrite, nullptr, nullptr},
    {kCesec1, "CESEC1", 0, kReadWrite, nullptr, nullptr},
    {kCesec0, "CESEC0", 0, kReadWrite, nullptr, nullptr},
    {kCesec2, "CESEC2", 0, kReadWrite, nullptr, nullptr},
    {kCesec3, "CESEC3", 0, kReadWrite, nullptr, nullptr},
};

Emif::Emif() : bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this) {}

bool Emif::Read(uint32_t offset, bus::Width width, uint32_t* value) { return bank_.Read(offset, width, value); }
bool Emif::Write(uint32_t offset, bus::Width width, uint32_t value) { return bank_.Write(offset, width, value); }

void Emif::Reset() {
  bank_.Reset();
  sdramInitialised_ = false;
}

// Only the INIT bit matters, and it only ever sets the flag; a later SDCTL write without INIT
// leaves the SDRAM initialised.
void Emif::OnSdctl(void* self, uint32_t value) {
  if (value & kSdctlInit) static_cast<Emif*>(self)->sdramInitialised_ = true;
}

bool Emif::SdramReady() const {
  // Memory type 0011 (32-bit SDRAM) or 1101 (64-bit SDRAM) on CE0.
  const uint32_t type = (bank_.Value(kCectl0) >> 4) & 0xF;
  return sdramInitialised_ && (type == 0x3 || type == 0xD);
}

}  // namespace sim
