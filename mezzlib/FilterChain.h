#pragma once
// Filtering page: the chain of half-band stages, resampler and interpolator,
// turned into a channel's filter program, its resampler ratio (registers 0x07,
// 0x08) and registers 0x0A and 0x0C, and read back from them.

#include <cstdint>
#include <string>

#include "mezzlib/vornex.h"

namespace vornex {

inline constexpr char kAutoDelayText[] = "авто";

struct FilterChainSettings {
  bool stageOn[3] = {};
  int stageKind[3] = {};  // "HBF 1" ... "HBF 5"
  uint32_t stageDecimation[3] = {1, 1, 1};
  bool resamplerOn = false;
  uint32_t resamplerClock = 0;  // Hz
  int resamplerShift = 0;       // "0 бит" ... "32 бита"
  bool interpolatorOn = false;
  int interpolatorKind = 0;  // "IBF1", "IBF1+IBF2"
  int outputPath = 0;        // "через FIFO/АРУ", "непосредственно", "через I2, Q2"
  std::string fifoDelay = kAutoDelayText;
};

// size(n): the smallest of 16 ... 256 above n, 512 from 256 on.
uint32_t FilterBufferSize(uint32_t n);

// True when the chain fits the chip's memory and serial output bandwidth.
bool CheckFilterChain(const ChipConfig& chip, int channel, uint32_t clock, const FilterChainSettings& s);
// Writes registers 0x07, 0x08, 0x0A, 0x0C and the instruction words.
void EncodeFilterChain(ChannelConfig* channel, uint32_t clock, const FilterChainSettings& s);
FilterChainSettings DecodeFilterChain(const ChannelConfig& channel, uint32_t clock);

}  // namespace vornex
