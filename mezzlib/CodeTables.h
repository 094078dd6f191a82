#pragma once
// Register codes of the settings offered as choices, indexed by the position of
// the choice in its list.

#include <cstdint>

namespace vornex::codes {

inline constexpr uint32_t kChannelInputSource[] = {0x0000, 0x2000, 0x4000, 0x6000, 0x9000, 0x8000, 0x8800, 0x8000};
inline constexpr uint32_t kDetectorInputSource[] = {0x0000, 0x2000, 0x4000, 0x6000, 0x9000, 0x8000, 0x9800};
inline constexpr uint32_t kNumberFormat[] = {0x000, 0x200, 0x280, 0x300, 0x380};
inline constexpr uint32_t kFrequencyOffset[] = {0, 1, 3, 5, 7};
inline constexpr uint32_t kCicOrder[] = {0x3E00, 0x1E00, 0x0E00, 0x0600, 0x0200, 0x0000};
inline constexpr uint32_t kAgcLoop[] = {0x000, 0x400, 0x200};
inline constexpr uint32_t kAgcMode[] = {0x100, 0x000, 0x000};

// Serial word widths in bits by format code. Codes 11-15 are never produced by
// the pages; a loaded file may hold them, and the widest width keeps the
// bandwidth check on the safe side.
inline constexpr uint32_t kSerialWordWidth[16] = {0, 4, 6, 8, 10, 12, 16, 20, 24, 32, 32, 32, 32, 32, 32, 32};

// A code looked up by a choice index; an index outside the list gives code 0.
template <size_t N>
constexpr uint32_t CodeOf(const uint32_t (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : 0;
}

// Number format index from bits 7-9 of an input word: 4-7 are indices 1-4.
constexpr int NumberFormatIndex(uint32_t word) {
  const uint32_t f = (word >> 7) & 7;
  return f >= 4 ? static_cast<int>(f) - 3 : 0;
}

}  // namespace vornex::codes
