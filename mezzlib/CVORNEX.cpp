#include "mezzlib/CVORNEX.h"

#include <cstring>

#include "mezzlib/ChipRegisters.h"
#include "mezzlib/DerivedFrequencies.h"
#include "mezzlib/SettingsCatalogue.h"

namespace vornex {
namespace {

using chipreg::kChannelMask;
using chipreg::kRouting;
using chipreg::kSyncStrobe1;
using chipreg::kSyncStrobe2;
constexpr uint32_t kLoadHold = 0x80000000;  // register 0x0A bit 31 holds the channel during a load

uint32_t ChannelBase(int32_t channel) { return static_cast<uint32_t>(channel) << 12; }

}  // namespace

CVORNEX::CVORNEX(ModuleReadFn read, ModuleWriteFn write) : m_read(read), m_write(write) {
  FillFixedBits(&m_fixed);
  // The count decides which chips exist for the object's lifetime; a failed
  // query leaves it at 0.
  int32_t count = 0;
  QueryDevices(&count);
  for (int k = 0; k < 4; ++k) m_present[k] = k < m_chipCount ? 1 : 0;

  std::memset(&m_config, 0, sizeof m_config);
  m_config.size = VORNEX_MODULE_CONFIG_SIZE;
  for (ChipConfig& chip : m_config.chips) {
    chip.size = VORNEX_CHIP_CONFIG_SIZE_WORD;
    for (ChannelConfig& channel : chip.channels) channel.size = VORNEX_CHANNEL_CONFIG_SIZE_WORD;
    ApplyFixedBits(m_fixed, &chip);
  }
}

int32_t CVORNEX::ReadModule(int32_t address, uint16_t* value) const { return m_read(address, value); }

void CVORNEX::WriteModule(int32_t address, uint32_t value) const {
  m_write(address, static_cast<int32_t>(value & 0xFFFF));
}

int32_t CVORNEX::QueryDevices(int32_t* count) {
  uint16_t id = 0;
  const int32_t status = ReadModule(reg::kIdentification, &id);
  if (status < 0) return status;
  // Bits 8-9 of the identification word name a chip count, but every module
  // fitted so far carries four chips and the host's pages expect that, so an
  // answering module always counts as four.
  const bool fitted = (id & 0xFF) >= 3;
  m_chipCount = fitted ? 4 : 0;
  if (count) *count = m_chipCount;
  return fitted ? VORNEX_S_OK : VORNEX_E_FAIL;
}

int32_t CVORNEX::IsPresent() {
  uint16_t id = 0;
  const int32_t status = ReadModule(reg::kIdentification, &id);
  if (status < 0) return QueryDevices(nullptr);
  // A board without the mezzanine answers the read, but with no module code;
  // the host tells that case apart by S_FALSE.
  return (id & 0xFF) >= 3 ? VORNEX_S_OK : VORNEX_S_FALSE;
}

int32_t CVORNEX::Reset(int32_t on) {
  uint16_t control = 0;
  const int32_t status = ReadModule(reg::kControl, &control);
  if (status < 0) return status;
  const uint32_t value = on ? (control & 0xFFFDu) : (control | 0x0002u);
  return m_write(reg::kControl, static_cast<int32_t>(value));
}

int32_t CVORNEX::ChipWrite(int32_t chip, uint32_t address, uint32_t value) {
  if (!ChipPresent(chip)) return VORNEX_E_FAIL;
  const int32_t window = reg::kChipWindow + 8 * chip;
  WriteModule(window + 0, value & 0xFFFF);
  WriteModule(window + 1, value >> 16);
  WriteModule(window + 2, address & 0xFFFF);
  return VORNEX_S_OK;
}

int32_t CVORNEX::ChipRead(int32_t chip, uint32_t address, uint32_t* value) {
  if (!ChipPresent(chip)) return VORNEX_E_FAIL;
  const int32_t window = reg::kChipWindow + 8 * chip;
  WriteModule(window + 3, address & 0xFFFF);
  uint16_t low = 0;
  uint16_t high = 0;
  ReadModule(window + 0, &low);
  ReadModule(window + 1, &high);
  *value = (static_cast<uint32_t>(high) << 16) | low;
  return VORNEX_S_OK;
}

int32_t CVORNEX::ChipStatus(int32_t chip, uint16_t* status) {
  if (!ChipPresent(chip)) return VORNEX_E_FAIL;
  return ReadModule(reg::kChipWindow + 8 * chip + 3, status);
}

void CVORNEX::Synchro(int32_t chip, int32_t flags) {
  if (chip < 0 || chip >= 4) {
    WriteModule(reg::kControl, 0xFFFF);
    WriteModule(reg::kControl, 0x0002);
    return;
  }
  if (flags & 1) ChipWrite(chip, kSyncStrobe1, 0);
  if (flags & 2) ChipWrite(chip, kSyncStrobe2, 0);
}

int32_t CVORNEX::LoadChannel(int32_t chip, int32_t channel, const ChannelConfig* block) {
  if (!ChipPresent(chip) || channel < 0 || channel >= 4) return VORNEX_E_FAIL;
  ChannelConfig& stored = m_config.chips[chip].channels[channel];
  if (block != &stored) std::memmove(&stored, block, sizeof stored);
  const uint32_t base = ChannelBase(channel);

  // Take the channel off the routing and the channel mask while it is rewritten.
  uint32_t routing = 0;
  uint32_t mask = 0;
  ChipRead(chip, kRouting, &routing);
  ChipWrite(chip, kRouting, routing & ~(1u << channel));
  ChipRead(chip, kChannelMask, &mask);
  ChipWrite(chip, kChannelMask, mask & ~(0x80u << (8 * channel)));

  const uint32_t w0A = stored.control[0x0A];
  stored.control[0x0A] = w0A | kLoadHold;
  ChipWrite(chip, base + 0x0A, stored.control[0x0A]);
  for (uint32_t i = 0; i < 128; ++i) ChipWrite(chip, base + 0x100 + i, stored.instructions[i]);
  for (uint32_t i = 0; i < 192; ++i) ChipWrite(chip, base + 0x440 + i, stored.coefficients[i]);
  for (uint32_t r = 0; r < 29; ++r) ChipWrite(chip, base + r, stored.control[r]);
  stored.control[0x0A] = w0A;
  ChipWrite(chip, base + 0x0A, w0A);
  ChipWrite(chip, base + 0x19, 0);

  ChipWrite(chip, kChannelMask, mask);
  ChipWrite(chip, kRouting, routing);
  RecomputeOutputRates(chip, channel, channel);
  return VORNEX_S_OK;
}

int32_t CVORNEX::LoadChip(int32_t chip, ChipConfig* block) {
  if (!ChipPresent(chip)) return VORNEX_E_FAIL;
  ApplyFixedBits(m_fixed, block);
  ChipConfig& stored = m_config.chips[chip];
  if (block != &stored) std::memmove(&stored, block, sizeof stored);
  for (uint32_t g = 0; g < 8; ++g) ChipWrite(chip, chipreg::kGlobalBase + g, stored.globals[g]);
  for (uint32_t g = 32; g < 64; ++g) ChipWrite(chip, chipreg::kGlobalBase + g, stored.globals[g]);
  for (int32_t c = 0; c < 4; ++c) LoadChannel(chip, c, &stored.channels[c]);
  return VORNEX_S_OK;
}

void CVORNEX::WriteModuleWords(const ModuleConfig& image) const {
  for (int32_t i = 0; i < 20; ++i) WriteModule(reg::kModuleWords + i, image.moduleWords[i]);
}

int32_t CVORNEX::LoadModule(ModuleConfig* image) {
  if (image->size != VORNEX_MODULE_CONFIG_SIZE) return VORNEX_E_FAIL;
  WriteModuleWords(*image);
  Reset(0);
  for (int32_t k = 0; k < m_chipCount; ++k) LoadChip(k, &image->chips[k]);
  return VORNEX_S_OK;
}

int32_t CVORNEX::SaveModule(ModuleConfig* image) {
  if (image->size != VORNEX_MODULE_CONFIG_SIZE) return VORNEX_E_FAIL;
  for (int32_t i = 0; i < 20; ++i) {
    uint16_t value = 0;
    if (ReadModule(reg::kModuleWords + i, &value) >= 0) image->moduleWords[i] = (image->moduleWords[i] & 0xFFFF0000) | value;
  }
  Reset(0);
  for (int32_t k = 0; k < m_chipCount; ++k) SaveChip(k, &image->chips[k]);
  return VORNEX_S_OK;
}

int32_t CVORNEX::SaveChip(int32_t chip, ChipConfig* block) const {
  if (!ChipPresent(chip)) return VORNEX_E_FAIL;
  std::memmove(block, &m_config.chips[chip], sizeof *block);
  return VORNEX_S_OK;
}

int32_t CVORNEX::SaveChannel(int32_t chip, int32_t channel, ChannelConfig* block) const {
  if (!ChipPresent(chip) || channel < 0 || channel >= 4) return VORNEX_E_FAIL;
  std::memmove(block, &m_config.chips[chip].channels[channel], sizeof *block);
  return VORNEX_S_OK;
}

bool CVORNEX::SetClock(uint32_t hz) {
  if (!InRange(Setting::kClockFrequency, hz)) return false;
  m_clock = hz;
  return true;
}

void CVORNEX::RecomputeOutputRates(int32_t chip, int32_t firstChannel, int32_t lastChannel) {
  const ChipConfig& config = m_config.chips[chip];
  for (int32_t c = firstChannel; c <= lastChannel; ++c) {
    const uint32_t input = FilterInputRate(config, c, m_clock, m_outputRate[chip]);
    if (const auto rate = WalkProgramRate(config.channels[c], input)) m_outputRate[chip][c] = *rate;
  }
}

}  // namespace vornex
