#pragma once
// Input page of a channel: input selection, noise generator, NCO and CIC
// (channel registers 0x00-0x06 and 0x1C).

#include <cstdint>

#include "mezzlib/vornex.h"

namespace vornex {

struct InputSettings {
  int inputSource = 0;      // "AIN[15:0]" ... "MCU (ENI импульс)"
  int numberFormat = 0;     // "Целое" ... "14/2 (12 дБ)"
  bool directFormat = false;  // "Прямой" rather than "Дополнительный"
  int demultiplexer = 0;
  bool ncoInterpolation = false;
  int noiseLevel = 0;          // dB, 0 = off
  int64_t centreFrequency = 0;  // Hz
  int phase = 0;               // degrees
  int frequencyOffset = 0;     // "отключен" ... "32 бита"
  int cicOrder = 0;            // 0 "Пропуск", 1-5
  uint32_t cicDecimation = 4;
};

uint32_t EncodeNoiseLevel(int dB);
int DecodeNoiseLevel(uint32_t reg00, uint32_t reg01);
// Registers 0x05 (low) and 0x06 (high) of a centre frequency.
void EncodeCentreFrequency(int64_t hz, uint32_t clock, uint32_t* reg05, uint32_t* reg06);
// The NCO frequency of register 0x05: floor(-clock * W / 2^32), W signed.
int64_t NcoFrequency(uint32_t reg05, uint32_t clock);
uint32_t EncodePhase(int degrees);
int DecodePhase(uint32_t reg1C);
// CIC shift field: 45 - trunc(order * log2(decimation)), 0 when not positive.
uint32_t CicShift(int order, uint32_t decimation);

// Stores the settings into the channel's registers (no validation).
void EncodeInput(ChannelConfig* channel, const InputSettings& s, uint32_t clock);
// Fills the settings from the registers; a CIC bypass mask that names no order
// leaves s->cicOrder as it was.
void DecodeInput(const ChannelConfig& channel, uint32_t clock, InputSettings* s);

}  // namespace vornex
