/*
 * Packs the output page's settings into a channel's control registers 0x13-0x18 and the chip's
 * global word 0x03, and unpacks them again. Each serial word is one byte: source in bits 0-2,
 * format in bits 3-6, sync in bit 7. Seven bytes fill a register pair, four in the first word and
 * three in the second. EncodeOutput rewrites registers 0x14-0x18 whole but keeps the bits it does
 * not own in 0x13 and global 0x03; DecodeOutput reads every field back.
 */
#include "mezzlib/OutputCodec.h"

namespace vornex {
namespace {

// Both words are zeroed first, so bytes past the count, and the unused top byte of the second
// word, go out as 0. Byte i lands in word i / 4 at shift 8 * (i % 4); for example, i = 5 goes into
// pair[1] at bits 8-15.
void EncodeList(const SerialWordList& list, uint32_t* pair) {
  pair[0] = 0;
  pair[1] = 0;
  for (int i = 0; i < list.count && i < 7; ++i) pair[i / 4] |= SerialWordByte(list.words[i]) << (8 * (i % 4));
}

}  // namespace

uint32_t SerialWordByte(const SerialWord& w) {
  // Masking keeps an out-of-range source or format from spilling into the next field; for example,
  // source 2, format 5 and sync give 0x02 | 0x28 | 0x80 = 0xAA.
  return (static_cast<uint32_t>(w.source) & 7) | ((static_cast<uint32_t>(w.format) & 0xF) << 3) | (w.sync ? 0x80u : 0u);
}

SerialWord SerialWordFromByte(uint32_t b) {
  return {static_cast<int>(b & 7), static_cast<int>((b >> 3) & 0xF), ((b >> 7) & 1) != 0};
}

uint32_t SerialListByte(const ChannelConfig& channel, int output, int i) {
  // For example, byte 6 of output 1 comes from register 0x15 + 2 + 1 = 0x18, shifted down by 16.
  return (channel.control[0x15 + 2 * output + i / 4] >> (8 * (i % 4))) & 0xFF;
}

// Index 1 is the clock itself and each further index halves it: index 3 with an 80 MHz clock gives
// 20 MHz. Index 0 and negative indices give 0.
uint32_t SerialClockFrequency(uint32_t clock, int index) { return index > 0 ? clock >> (index - 1) : 0; }

int EditableSerialWords(const ChannelConfig& mask, int output) {
  // Counts from the first byte and stops at the first byte whose mask has bit 0 or 1 set; if that
  // is byte 2, two rows are editable.
  int rows = 0;
  while (rows < 7 && (SerialListByte(mask, output, rows) & 0x3) == 0) ++rows;
  return rows;
}

void EncodeOutput(ChipConfig* chip, int channel, const OutputSettings& s) {
  // r points into the stored image, so the writes below change the chip's configuration, not a
  // copy.
  uint32_t* r = chip->channels[channel].control;
  EncodeList(s.serial[0], &r[0x15]);
  EncodeList(s.serial[1], &r[0x17]);
  uint32_t pins = 0;
  // SD2 pins A-D take bits 12-15 and SD1 pins A-D take bits 16-19.
  for (int i = 0; i < 4; ++i) pins |= (s.pinsSD2[i] ? 1u << (12 + i) : 0u) | (s.pinsSD1[i] ? 1u << (16 + i) : 0u);
  // First-bit sync sets bit 25 alone; earlier or later goes in bit 24.
  const uint32_t position =
      s.syncPosition == kSyncFirstBit ? 0x2000000u : (static_cast<uint32_t>(s.syncPosition) & 1) << 24;
  r[0x14] = (static_cast<uint32_t>(s.syncDelay) & 0xFFF) | pins | ((static_cast<uint32_t>(s.amplitudeGain) & 3) << 20) |
            position | (s.syncLevelLow ? 0x10000000u : 0u);
  // Bits 0-6 are replaced and bit 7 is always set; bits above 7 keep their old value.
  r[0x13] = (r[0x13] & ~0x7Fu) | 0x80 | ((static_cast<uint32_t>(s.phaseGain) & 3) << 3) | (s.modeDfDt ? 0x20u : 0u) |
            (static_cast<uint32_t>(s.dpdtDelay) & 7);
  uint32_t& f803 = chip->globals[0x03];
  // Only bits 0-3 of this chip-wide word belong to the page: the clock index in bits 0-2 and the
  // falling edge in bit 3.
  f803 = (f803 & ~0xFu) | (static_cast<uint32_t>(s.serialClock) & 7) | (s.clockFalling ? 0x8u : 0u);
}

OutputSettings DecodeOutput(const ChipConfig& chip, int channel) {
  const uint32_t* r = chip.channels[channel].control;
  OutputSettings s;
  for (int out = 0; out < 2; ++out) {
    // The registers hold no count, so all seven bytes are reported.
    s.serial[out].count = 7;
    for (int i = 0; i < 7; ++i) {
      s.serial[out].words[i] = SerialWordFromByte(SerialListByte(chip.channels[channel], out, i));
    }
  }
  s.syncDelay = static_cast<int>(r[0x14] & 0xFFF);
  for (int i = 0; i < 4; ++i) {
    s.pinsSD2[i] = (r[0x14] >> (12 + i)) & 1;
    s.pinsSD1[i] = (r[0x14] >> (16 + i)) & 1;
  }
  s.amplitudeGain = static_cast<int>((r[0x14] >> 20) & 3);
  // Bit 25 is tested first, as the encoder sets it alone for first-bit sync.
  s.syncPosition = (r[0x14] >> 25) & 1 ? kSyncFirstBit : static_cast<int>((r[0x14] >> 24) & 1);
  s.syncLevelLow = (r[0x14] >> 28) & 1;
  s.dpdtDelay = static_cast<int>(r[0x13] & 7);
  s.phaseGain = static_cast<int>((r[0x13] >> 3) & 3);
  s.modeDfDt = (r[0x13] >> 5) & 1;
  s.serialClock = static_cast<int>(chip.globals[0x03] & 7);
  s.clockFalling = (chip.globals[0x03] >> 3) & 1;
  return s;
}

}  // namespace vornex
