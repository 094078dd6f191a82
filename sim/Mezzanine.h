#pragma once
// FPGA2 and the VORNEX module behind it: 16-bit registers at 0x60100000 +
// 2 x register. FPGA2's own test register (0x40) is always there; the module's
// registers read 0 when no module is fitted.
//   0x44        DDC FIFO control: bits 0-1 source (0 DDC, 1 counter, 2 generator), bit 2 clears
//   0x45        DDC FIFO status: bit 0 data ready, bit 1 the next word is the first of a frame
//   0x46        DDC FIFO data port: each read takes one word
//   0x48 0x49   DDC FIFO test counter step and top value
//   0x4C        control: bit 1 releases the chips from reset; the other bits strobe synchronisation
//   0x80-0x93   module configuration words
//   0xC0 + 8k   chip k data low     0xC1 + 8k  data high
//   0xC2 + 8k   chip k write address: stores the data word into that chip register
//   0xC3 + 8k   chip k read address: fetches that register into the data words;
//               read: status, bits 2-5 chip identification, bit 1 detector result ready
//   0xFC        identification: low byte 5 with chips fitted (2 without), bits 8-9 the
//               chip count (0: 2 chips, 1: 1, 2: 3, 3: 4)
//   0xE0        DDC select: write (chip << 2) | channel to choose the output the data port reads
//   0xE1        DDC data: read the chosen channel's output, I then Q of each sample in turn;
//               all ones while the chip is absent or held in reset
// A position without a chip reads all ones.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/ClockSynth.h"
#include "sim/DdcFifo.h"
#include "sim/Isl5216.h"
#include "sim/Peripheral.h"
#include "sim/RegisterBank.h"
#include "sim/SimConfig.h"

namespace sim {

class Mezzanine final : public Peripheral {
 public:
  static constexpr uint32_t kDdcControl = 0x44, kDdcStatus = 0x45, kDdcFifoData = 0x46, kDdcStep = 0x48, kDdcTop = 0x49;
  static constexpr uint32_t kTest = 0x40, kControl = 0x4C, kModuleWords = 0x80, kModuleWordCount = 20,
                            kChipBase = 0xC0, kDdcSelect = 0xE0, kDdcData = 0xE1, kIdentification = 0xFC;
  static constexpr uint32_t kControlRelease = 1u << 1;
  static constexpr uint32_t kDdcReady = 1u << 0, kDdcFrameStart = 1u << 1;
  static constexpr uint32_t kStatusDetectorReady = 1u << 1;
  static constexpr unsigned kPositions = 4;
  static constexpr uint32_t Offset(uint32_t reg) { return reg * 2; }

  Mezzanine(const BoardConfig& config, const SignalSource& source, const ClockSynth& clock);

  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;

  bool Fitted() const { return fitted_; }
  unsigned Chips() const { return static_cast<unsigned>(chips_.size()); }
  uint32_t ChipRegister(unsigned chip, uint32_t address);  // inspection
  uint64_t ChipRegisterWrites(unsigned chip, uint32_t address);
  uint64_t SyncStrobes() const;
  // The next `count` output samples of a chip's channel (chip 0-3, channel
  // 0-3): what FPGA2 collects from the chips' outputs. Returns false, and
  // delivers nothing, for a chip that is not fitted or is held in reset.
  bool DdcOutput(unsigned chip, unsigned channel, DdcSample* out, size_t count);
  DdcChain ChannelChain(unsigned chip, unsigned channel);  // inspection
  RegisterBank& Registers() { return bank_; }

 private:
  static const RegisterSpec kRegisterTable[];
  template <unsigned K> static void OnWriteAddress(void* self, uint32_t value);
  template <unsigned K> static void OnReadAddress(void* self, uint32_t value);
  template <unsigned K> static uint32_t ReadStatus(void* self, uint32_t stored);
  static void OnControl(void* self, uint32_t value);
  static void OnDdcControl(void* self, uint32_t value);
  static void OnDdcStep(void* self, uint32_t value);
  static void OnDdcTop(void* self, uint32_t value);
  static uint32_t ReadDdcFifo(void* self, uint32_t stored);
  static uint32_t ReadDdcStatus(void* self, uint32_t stored);
  static uint32_t ReadIdentification(void* self, uint32_t stored);
  static uint32_t ReadDdcData(void* self, uint32_t stored);
  static void OnDdcSelect(void* self, uint32_t value);
  // A channel's next output samples, the mezzanine's lock already held.
  bool ChipOutput(unsigned chip, unsigned channel, DdcSample* out, size_t count);
  void WriteChip(unsigned k, uint32_t address);
  void FetchChip(unsigned k, uint32_t address);
  uint32_t Status(unsigned k);
  bool IsModuleRegister(uint32_t offset) const { return offset / 2 != kTest; }

  const bool fitted_;
  RegisterBank bank_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Isl5216>> chips_;
  std::unique_ptr<DdcFifo> ddc_;
  bool released_ = true;
  uint64_t syncStrobes_ = 0;
  // The data port: the chosen stream, the half of its sample due next, and
  // what the port has taken ahead from each stream (it fetches in runs).
  struct PortBuffer {
    std::vector<DdcSample> samples;
    size_t next = 0;
  };
  unsigned ddcSelected_ = 0;
  bool ddcQDue_ = false;
  std::array<PortBuffer, kPositions * 4> ddcBuffers_;
};

}  // namespace sim
