#pragma once
// The register file of one ISL5216 quad down-converter as the module reaches it
// by 16-bit chip address: per channel c the control registers (c << 12) + 0x00
// .. 0x1C, the filter instruction memory + 0x100 .. 0x17F and the coefficient
// memory + 0x440 .. 0x4FF; the global registers 0xF800 .. 0xF83F. The detector
// (0xF804 - 0xF806) delivers a result one interval after it is re-armed by a
// write to 0xF806 (never while the board's sample clock is stopped); channel
// register 0x0F reads the AGC's current gain. Each channel's output is a
// DdcStream following the registers (DdcChain); writes to the strobe registers
// 0xF809 / 0xF80A synchronise the chip's channels.
// Not thread-safe: the mezzanine serialises access.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/clock/MachineClock.h"
#include "sim/ClockSynth.h"
#include "sim/DdcStream.h"
#include "sim/SignalSource.h"

namespace sim {

class Isl5216 {
 public:
  static constexpr unsigned kChannels = 4, kControlRegisters = 29, kInstructionWords = 128,
                            kCoefficientWords = 192, kGlobalRegisters = 64;
  static constexpr uint32_t kDetectorInput = 0xF804, kDetectorControl = 0xF805, kDetectorResult = 0xF806;
  static constexpr uint32_t kAgcGain = 0x0F, kAgcLimits = 0x11;

  static constexpr uint32_t kRouting = 0xF801, kSyncStrobe2 = 0xF809, kSyncStrobe1 = 0xF80A;

  // position: the chip's place on the module (tells its channels' free-running origins apart).
  Isl5216(const SignalSource& source, unsigned inputChannel, const ClockSynth& clock, unsigned position = 0);

  uint32_t Read(uint32_t address);
  void Write(uint32_t address, uint32_t value);
  void Reset();
  // The next `count` output samples of a channel (0-3); zeros while the
  // channel is off or its settings cannot run.
  void Output(unsigned channel, DdcSample* out, size_t count);
  void Synchronise();
  // The chain the channel runs now (inspection, tests).
  DdcChain Chain(unsigned channel);
  void SetStuck(unsigned channel) { streams_[channel & 3].SetStuck(true); }
  bool DetectorReady();
  uint64_t Writes(uint32_t address) const;  // inspection: writes to one register
  // A fault: the register at address always stores that bit as 0.
  void DropBit(uint32_t address, unsigned bit);

 private:
  struct Channel {
    std::array<uint32_t, kControlRegisters> control{};
    std::array<uint32_t, kInstructionWords> instructions{};
    std::array<uint32_t, kCoefficientWords> coefficients{};
  };
  uint32_t* Locate(uint32_t address);
  uint32_t DetectorResult() const;
  void RefreshChains();
  DdcChipRegisters View() const;

  const SignalSource& source_;
  const unsigned inputChannel_;
  const ClockSynth& clock_;  // the chips run on the ADC sample clock
  std::array<Channel, kChannels> channels_{};
  std::array<uint32_t, kGlobalRegisters> globals_{};
  std::array<uint64_t, kGlobalRegisters> globalWrites_{};
  machine::TimePoint armedAt_;  // on the machine clock, as the board counts its samples
  bool armed_ = false;  // re-armed and measuring, or holding its result
  std::vector<std::pair<uint32_t, uint32_t>> dropped_;  // register address, bits stored as 0
  std::array<DdcStream, kChannels> streams_;
  bool chainsStale_ = true;
  uint32_t chainClockHz_ = 0;  // the clock the chains were worked out for
};

}  // namespace sim
