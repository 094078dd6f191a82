#pragma once
// Output page: serial word lists, sync and pins (channel registers 0x13-0x18)
// and the serial clock (global register 0xF803).

#include <array>
#include <cstdint>

#include "mezzlib/vornex.h"

namespace vornex {

struct SerialWord {
  int source = 0;  // "Нет", "I1", "Q1", "Ампл.", "Фаза", "I2", "Q2", "АРУ"
  int format = 0;  // "0-бит фикс." ... "32-бит плав."
  bool sync = false;
};

struct SerialWordList {
  std::array<SerialWord, 7> words{};
  int count = 0;  // words beyond the count are sent as 0
};

enum SyncPosition { kSyncEarlier = 0, kSyncLater = 1, kSyncFirstBit = 2 };  // "Раньше", "Позже", "Первый бит"

struct OutputSettings {
  SerialWordList serial[2];
  int syncDelay = 0;
  bool pinsSD1[4] = {};  // SD1A-SD1D
  bool pinsSD2[4] = {};  // SD2A-SD2D
  int amplitudeGain = 0;  // "x1" ... "x8"
  int syncPosition = kSyncEarlier;
  bool syncLevelLow = false;
  bool modeDfDt = false;  // "dF/dt" rather than "Фаза, °"
  int dpdtDelay = 0;      // "1"-"8"
  int phaseGain = 0;
  bool clockFalling = true;  // "по спаду"
  int serialClock = 0;       // "отключена", "CLK", "CLK/2" ... "CLK/16"
};

uint32_t SerialWordByte(const SerialWord& w);
// Byte i (0-6) of serial output 0 or 1's word list: four bytes in register
// 0x15 (0x17), three in 0x16 (0x18).
uint32_t SerialListByte(const ChannelConfig& channel, int output, int i);
SerialWord SerialWordFromByte(uint32_t b);
// The serial clock in Hz of a frequency index, 0 when it is off.
uint32_t SerialClockFrequency(uint32_t clock, int index);
// Rows of a word list the fixed bits leave editable: leading bytes whose mask
// keeps bits 0-1 free, at most 7.
int EditableSerialWords(const ChannelConfig& mask, int output);

void EncodeOutput(ChipConfig* chip, int channel, const OutputSettings& s);
// Decodes all seven words of each list (count 7); the page shows its rows.
OutputSettings DecodeOutput(const ChipConfig& chip, int channel);

}  // namespace vornex
