#pragma once
// One VORNEX module: the stored configuration image of its four chips, the
// module's fixed bits, and the register sequences that load the image into the
// chips. The object reaches the module only through the host's two callbacks.

#include <cstdint>

#include "mezzlib/FixedBits.h"
#include "mezzlib/vornex.h"

namespace vornex {

// Module registers (16-bit, addressed by index).
namespace reg {
inline constexpr int32_t kControl = 0x4C;
inline constexpr int32_t kModuleWords = 0x80;
inline constexpr int32_t kChipWindow = 0xC0;  // + 8k: data low, data high, write address, read address/status
inline constexpr int32_t kIdentification = 0xFC;
}  // namespace reg

inline constexpr uint32_t kDefaultClock = 80000000;

class CVORNEX {
 public:
  CVORNEX(ModuleReadFn read, ModuleWriteFn write);
  virtual ~CVORNEX() = default;
  CVORNEX(const CVORNEX&) = delete;
  CVORNEX& operator=(const CVORNEX&) = delete;

  int32_t QueryDevices(int32_t* count);
  int32_t IsPresent();
  int32_t Reset(int32_t on);

  bool ChipPresent(int32_t chip) const { return chip >= 0 && chip < 4 && m_present[chip] != 0; }
  int32_t ChipCount() const { return m_chipCount; }
  int32_t ChipWrite(int32_t chip, uint32_t address, uint32_t value);
  int32_t ChipRead(int32_t chip, uint32_t address, uint32_t* value);
  int32_t ChipStatus(int32_t chip, uint16_t* status);
  void Synchro(int32_t chip, int32_t flags);

  int32_t LoadChannel(int32_t chip, int32_t channel, const ChannelConfig* block);
  int32_t LoadChip(int32_t chip, ChipConfig* block);
  int32_t LoadModule(ModuleConfig* image);
  int32_t SaveModule(ModuleConfig* image);
  int32_t SaveChip(int32_t chip, ChipConfig* block) const;
  int32_t SaveChannel(int32_t chip, int32_t channel, ChannelConfig* block) const;

  // A module register as the module page reads and writes it: straight
  // through the host's callbacks, their status returned.
  int32_t RegisterRead(int32_t address, uint16_t* value) const { return m_read(address, value); }
  int32_t RegisterWrite(int32_t address, uint16_t value) const { return m_write(address, value); }
  ModuleConfig& Image() { return m_config; }
  const ModuleConfig& Image() const { return m_config; }
  const FixedBits& Fixed() const { return m_fixed; }
  uint32_t Clock() const { return m_clock; }
  // Takes the clock when it lies in the chip page's range.
  bool SetClock(uint32_t hz);
  uint32_t OutputRate(int32_t chip, int32_t channel) const { return m_outputRate[chip][channel]; }
  void RecomputeOutputRates(int32_t chip, int32_t firstChannel, int32_t lastChannel = 3);

 private:
  int32_t ReadModule(int32_t address, uint16_t* value) const;
  void WriteModule(int32_t address, uint32_t value) const;
  void WriteModuleWords(const ModuleConfig& image) const;

  ModuleConfig m_config;
  FixedBits m_fixed;
  int32_t m_chipCount = 0;
  int32_t m_present[4] = {};
  uint32_t m_clock = kDefaultClock;
  uint32_t m_outputRate[4][4] = {};
  ModuleReadFn m_read;
  ModuleWriteFn m_write;
};

}  // namespace vornex
