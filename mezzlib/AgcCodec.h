#pragma once
// AGC page: rates, gain limits, threshold and loop (channel registers 0x10-0x13)
// and the current gain read from register 0x0F.

#include <cstdint>

#include "mezzlib/vornex.h"

namespace vornex {

enum AgcMode { kAgcSmooth = 0, kAgcStep = 1, kAgcFixed = 2 };  // "Плавный", "Скачкообразный", "Фиксированный"
enum AgcLoop { kAgcNoLoop = -1, kAgcLoop1 = 0, kAgcLoop2 = 1, kAgcLoopByFilter = 2 };

struct AgcSettings {
  int mode = kAgcSmooth;
  int minimumGain = 0;  // dB
  int maximumGain = 0;  // dB
  int threshold = 0;    // dB
  int loop = kAgcLoop1;
  double attack[2] = {};  // dB per sample, loops 1 and 2
  double decay[2] = {};
};

uint32_t EncodeRate(double dBPerSample);
double DecodeRate(uint32_t rateByte);
uint32_t EncodeGain(double dB);
double DecodeGain(uint32_t gainWord);
uint32_t EncodeThreshold(int dB);
int DecodeThreshold(uint32_t reg12);
// The value the current-gain display shows for register 0x0F, in dB.
double CurrentGain(uint32_t reg0F);

void EncodeAgc(ChannelConfig* channel, const AgcSettings& s);
AgcSettings DecodeAgc(const ChannelConfig& channel);

}  // namespace vornex
