/*
 * Converts detector page settings to and from global registers 0xF804 and 0xF805, and parses the
 * interval field. The encoders take the old word and keep the bits the page does not own. As a
 * result, decoding and then encoding unchanged settings writes back the words that were read.
 */
#include "mezzlib/DetectorCodec.h"

#include <charconv>

#include "mezzlib/CodeTables.h"

namespace vornex {
namespace {

// Control bit 20: when set, the detector runs continuously and decoding ignores the count field.
constexpr uint32_t kContinuous = 0x100000;
// The count field holds the interval minus 2: intervals 2 to 65537.
constexpr uint32_t kLongestInterval = 0xFFFF + 2;

// Source field value 4 is split by bits 11 and 12 into list entries 4 to 6; other field values are
// returned as the list index.
int InputSourceIndex(uint32_t input) {
  const int s = static_cast<int>((input >> 13) & 7);
  if (s != 4) return s;
  switch ((input >> 11) & 3) {
    case 0: return 5;   // "MCU (ENI импульс)"
    case 2: return 4;   // "MCU (ENI вкл)"
    default: return 6;  // "MCU (ENI выкл)"
  }
}

}  // namespace

std::optional<uint32_t> ParseDetectorInterval(std::string_view text) {
  if (text == kContinuousText) return 0;
  uint32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars refuses signs, blanks and trailing text. Values above 65535 are refused, and 0 or 1
  // both become 0, the continuous marker.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n > 65535) return std::nullopt;
  return n < 2 ? 0 : n;
}

uint32_t EncodeDetectorInput(uint32_t old, const DetectorSettings& s) {
  // The upper 16 bits of the old word are kept. The demultiplexer goes to bits 4 to 6, offset
  // format to bit 10 and interpolation to bit 3.
  return codes::CodeOf(codes::kDetectorInputSource, s.inputSource) | codes::CodeOf(codes::kNumberFormat, s.numberFormat) |
         ((static_cast<uint32_t>(s.demultiplexer) & 7) << 4) | (s.offsetFormat ? 0x400u : 0u) |
         (s.interpolation ? 0x8u : 0u) | (old & 0xFFFF0000);
}

uint32_t EncodeDetectorControl(uint32_t old, const DetectorSettings& s) {
  // A continuous detector keeps the count that was stored, so applying
  // unchanged settings writes the word that was read.
  const uint32_t interval =
      s.interval >= 2 && s.interval <= kLongestInterval ? s.interval - 2 : kContinuous | (old & 0xFFFF);
  // Leak goes to bits 2 and 3 and type to bits 0 and 1 of a 4-bit mode at bit 16, and bits 21 and
  // up of the old word are kept. Example: an interval of 1000 stores 998 in the low 16 bits.
  const uint32_t mode = ((static_cast<uint32_t>(s.leak) << 2) & 0xF) | (static_cast<uint32_t>(s.type) & 3);
  return interval | (mode << 16) | (old & 0xFFE00000);
}

DetectorSettings DecodeDetector(uint32_t input, uint32_t control) {
  DetectorSettings s;
  s.inputSource = InputSourceIndex(input);
  s.demultiplexer = static_cast<int>((input >> 4) & 7);
  s.numberFormat = codes::NumberFormatIndex(input);
  s.offsetFormat = (input >> 10) & 1;
  s.interpolation = (input >> 3) & 1;
  const int type = static_cast<int>((control >> 16) & 3);
  // A stored type of 3 has no list entry and is shown according to the interpolation flag.
  s.type = type == 3 ? (s.interpolation ? 2 : 0) : type;
  s.leak = static_cast<int>((control >> 18) & 3);
  s.interval = (control & kContinuous) ? 0 : (control & 0xFFFF) + 2;
  return s;
}

}  // namespace vornex
