#include "mezzlib/AgcCodec.h"

#include <algorithm>
#include <cmath>

#include "mezzlib/CodeTables.h"

namespace vornex {
namespace {

constexpr double kThresholdScale = 13490.260033536;
constexpr double kMaxRateMantissa = 0.9375;

double Round(double x) { return std::floor(x + 0.5); }

int RoundClamped(double x, int low, int high) {
  // Clamping in floating point first keeps a log of 0 (-inf) out of the int conversion.
  return static_cast<int>(Round(std::clamp(x, static_cast<double>(low), static_cast<double>(high))));
}

int LoopIndex(uint32_t reg13) {
  switch ((reg13 >> 9) & 3) {
    case 0: return kAgcLoop1;
    case 1: return kAgcLoopByFilter;
    case 2: return kAgcLoop2;
    default: return kAgcNoLoop;
  }
}

}  // namespace

uint32_t EncodeRate(double r) {
  if (r <= 0.000001) return 0;
  // The exponent field holds e + 15 in four bits; smaller rates than 2^-15
  // would wrap round to large ones, so they take the smallest exponent.
  const double e = std::clamp(std::ceil(std::log2(r + 0.00000001)), -15.0, 0.0);
  const double q = std::min(r / std::pow(2.0, e), kMaxRateMantissa);
  return ((static_cast<uint32_t>(std::trunc(e + 15)) & 0xF) << 4) | (static_cast<uint32_t>(std::trunc(q * 16)) & 0xF);
}

double DecodeRate(uint32_t b) {
  b &= 0xFF;
  if (b == 0) return 0.0;
  return (b & 0xF) * 0.0625 * std::pow(2.0, static_cast<int>(b >> 4) - 15);
}

uint32_t EncodeGain(double g) {
  const uint32_t e = static_cast<uint32_t>(std::floor(g * 0.16611295681063123)) & 0xF;
  const uint32_t m = static_cast<uint32_t>(Round((std::pow(10.0, (g - 6.02 * e) * 0.05) - 1) * 4096)) & 0xFFF;
  return m | (e << 12);
}

double DecodeGain(uint32_t w) { return 20 * std::log10(1 + (w & 0xFFF) / 4096.0) + 6.02 * ((w >> 12) & 0xF); }

uint32_t EncodeThreshold(int dB) {
  // Inside the accepted -90 ... 3 dB the word is below 0x4A70; the limit only
  // keeps wild values from overflowing the conversion.
  return static_cast<uint32_t>(std::min(Round(std::pow(10.0, dB * 0.05) * kThresholdScale), 65535.0)) & 0xFFFF;
}

int DecodeThreshold(uint32_t reg12) { return RoundClamped(20 * std::log10(reg12 * 0.000074127555548526), -90, 3); }

double CurrentGain(uint32_t v) { return 2 * (20 * std::log10(1 + (v & 0xFFF) / 4096.0) + 6.02 * (v >> 12)); }

void EncodeAgc(ChannelConfig* channel, const AgcSettings& s) {
  uint32_t* r = channel->control;
  r[0x10] = EncodeRate(s.attack[0]) | (EncodeRate(s.attack[1]) << 8) | (EncodeRate(s.decay[0]) << 16) |
            (EncodeRate(s.decay[1]) << 24);
  const uint32_t minimum = EncodeGain(s.minimumGain);
  r[0x11] = minimum | ((s.mode == kAgcFixed ? minimum : EncodeGain(s.maximumGain)) << 16);
  r[0x12] = EncodeThreshold(s.threshold);
  r[0x13] = (r[0x13] & 0xFF) | codes::CodeOf(codes::kAgcLoop, s.loop) | codes::CodeOf(codes::kAgcMode, s.mode);
}

AgcSettings DecodeAgc(const ChannelConfig& channel) {
  const uint32_t* r = channel.control;
  AgcSettings s;
  s.mode = (r[0x13] >> 8) & 1 ? kAgcSmooth : kAgcStep;
  s.loop = LoopIndex(r[0x13]);
  s.minimumGain = RoundClamped(DecodeGain(r[0x11] & 0xFFFF), 0, 96);
  s.maximumGain = RoundClamped(DecodeGain(r[0x11] >> 16), 0, 96);
  if (s.minimumGain == s.maximumGain) s.mode = kAgcFixed;
  s.threshold = DecodeThreshold(r[0x12]);
  s.attack[0] = DecodeRate(r[0x10]);
  s.attack[1] = DecodeRate(r[0x10] >> 8);
  s.decay[0] = DecodeRate(r[0x10] >> 16);
  s.decay[1] = DecodeRate(r[0x10] >> 24);
  return s;
}

}  // namespace vornex
