/*
 * Converts channel input page settings to and from control registers 0x00 to 0x06 and 0x1C.
 * Helpers convert noise level, NCO frequency, phase and CIC shift. Encoding keeps the register
 * bits the page does not set from the old words. DecodeInput keeps the previously held CIC order
 * when the stored order field is not recognised.
 */
#include "mezzlib/InputCodec.h"

#include <algorithm>
#include <cmath>

#include "mezzlib/CodeTables.h"

namespace vornex {
namespace {

// 2^18, the noise word for 0 dB.
constexpr double kNoiseFullScale = 262144.0;

// Rounds halves upward, also for negatives: -2.5 gives -2.
int Round(double x) { return static_cast<int>(std::floor(x + 0.5)); }

int InputSourceIndex(uint32_t reg00) {
  const int s = static_cast<int>((reg00 >> 13) & 7);
  if (s != 4) return s;
  switch ((reg00 >> 11) & 3) {
    case 0: return 5;  // "MCU (ENI вкл)"
    case 2: return 4;  // "MCU тест-регистр"
    default: return 6;  // "MCU (ENI выкл)"
  }
}

int CicOrderIndex(uint32_t reg04, int previous) {
  // A field with k low bits set gives index 5 - k; for example 7 gives 2.
  switch ((reg04 >> 9) & 0x1F) {
    case 0: return 5;
    case 1: return 4;
    case 3: return 3;
    case 7: return 2;
    case 15: return 1;
    case 31: return 0;
    default: return previous;
  }
}

}  // namespace

uint32_t EncodeNoiseLevel(int dB) {
  // Example: -6 dB gives 262144 / 10^0.3, truncated to 131386, and DecodeNoiseLevel turns that
  // back into -6.
  return static_cast<uint32_t>(std::trunc(kNoiseFullScale / std::pow(10.0, -0.05 * dB)));
}

int DecodeNoiseLevel(uint32_t reg00, uint32_t reg01) {
  // Bit 0 of 0x00 enables noise; when it is clear, or the level is zero, the page shows 0 dB.
  if (reg01 == 0 || (reg00 & 1) == 0) return 0;
  return Round(-20.0 * std::log10(kNoiseFullScale / reg01));
}

void EncodeCentreFrequency(int64_t hz, uint32_t clock, uint32_t* reg05, uint32_t* reg06) {
  // Stores (clock - hz) / clock as a fraction of 2^32 in 64 bits, split over two registers.
  // Example: 25000000 Hz at a 100000000 Hz clock gives 0xC0000000 in 0x05 and 0 in 0x06.
  const int64_t q = ((static_cast<int64_t>(clock) - hz) * (int64_t{1} << 32)) / static_cast<int64_t>(clock);
  *reg05 = static_cast<uint32_t>(q);
  *reg06 = static_cast<uint32_t>(static_cast<uint64_t>(q) >> 32);
}

int64_t NcoFrequency(uint32_t reg05, uint32_t clock) {
  // An arithmetic shift is the floor of the division by 2^32.
  return (-static_cast<int64_t>(clock) * static_cast<int32_t>(reg05)) >> 32;
}

// Example: 90 degrees gives 16384, and DecodePhase multiplies by 360/65536 to get 90 back.
uint32_t EncodePhase(int degrees) { return static_cast<uint32_t>(degrees * 65536 / 360) & 0xFFFF; }

int DecodePhase(uint32_t reg1C) { return Round(reg1C * 0.0054931640625); }

uint32_t CicShift(int order, uint32_t decimation) {
  // A decimation of 0 is refused by the input checks; here it counts as 1.
  decimation = std::max(decimation, 1u);
  // Example: order 4 and decimation 16 give 45 - 16 = 29; a result of 0 or less becomes 0.
  const int shift = 45 - static_cast<int>(std::trunc(order * std::log(static_cast<double>(decimation)) / std::log(2.0)));
  return shift > 0 ? static_cast<uint32_t>(shift) & 0x3F : 0;
}

void EncodeInput(ChannelConfig* channel, const InputSettings& s, uint32_t clock) {
  uint32_t* r = channel->control;
  // Bits 1, 2 and 16 up of the old word are kept, and bit 0 enables the noise generator only for a
  // nonzero level.
  r[0x00] = codes::CodeOf(codes::kNumberFormat, s.numberFormat) | codes::CodeOf(codes::kChannelInputSource, s.inputSource) |
            (s.directFormat ? 0x400u : 0u) | (s.ncoInterpolation ? 0x8u : 0u) |
            ((static_cast<uint32_t>(s.demultiplexer) & 7) << 4) | (s.noiseLevel != 0 ? 1u : 0u) |
            (r[0x00] & 0xFFFF0006);
  r[0x01] = EncodeNoiseLevel(s.noiseLevel);
  // Stored as decimation minus one; CicOutputRate and DecodeInput add the one back.
  r[0x02] = s.cicDecimation - 1;
  r[0x03] = 3;
  // Bit 3 of the old word is kept, and the CIC shift goes to bit 14 and up.
  r[0x04] = codes::CodeOf(codes::kFrequencyOffset, s.frequencyOffset) | codes::CodeOf(codes::kCicOrder, s.cicOrder) |
            (r[0x04] & 0x8) | (CicShift(s.cicOrder, s.cicDecimation) << 14);
  EncodeCentreFrequency(s.centreFrequency, clock, &r[0x05], &r[0x06]);
  r[0x1C] = EncodePhase(s.phase);
}

void DecodeInput(const ChannelConfig& channel, uint32_t clock, InputSettings* s) {
  const uint32_t* r = channel.control;
  s->inputSource = InputSourceIndex(r[0x00]);
  s->numberFormat = codes::NumberFormatIndex(r[0x00]);
  s->demultiplexer = static_cast<int>((r[0x00] >> 4) & 7);
  s->directFormat = (r[0x00] >> 10) & 1;
  s->ncoInterpolation = (r[0x00] >> 3) & 1;
  s->noiseLevel = DecodeNoiseLevel(r[0x00], r[0x01]);
  s->centreFrequency = NcoFrequency(r[0x05], clock);
  s->phase = DecodePhase(r[0x1C]);
  // Bit 0 enables the offset, and bits 1 and 2 hold the chosen offset minus one.
  s->frequencyOffset = (r[0x04] & 1) ? static_cast<int>((r[0x04] >> 1) & 3) + 1 : 0;
  s->cicOrder = CicOrderIndex(r[0x04], s->cicOrder);
  s->cicDecimation = r[0x02] + 1;
}

}  // namespace vornex
