/*
 * Checks the frames of one pass with two rules. Each rule picks a median reference per comparison
 * and fails words whose masked, signed 16-bit distance from it exceeds the tolerance. ChannelSkew
 * first finds each slot's peak magnitude over the pass and a level per column, then compares the
 * words after scaling them to that level.
 */
#include "sim/programs/DdcSkewCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {
constexpr unsigned kSlots = 16, kChips = 4, kChannels = 4;

// The mask is applied, then the result is read as signed 16 bits: 0xFFFF under mask 0xFFFF gives
// -1.
int32_t Signed(uint32_t word, uint32_t mask) { return static_cast<int16_t>(word & mask); }

// The upper middle of a few values: with one value out of line among four,
// still one of the others.
template <size_t N>
int64_t Median(std::array<int64_t, N> values) {
  // This partial sort puts the element at N / 2 in place: for {1, 5, 6, 100} it returns 6.
  std::nth_element(values.begin(), values.begin() + N / 2, values.end());
  return values[N / 2];
}

bool Differs(int64_t value, int64_t reference, uint32_t tolerance) {
  // The difference wraps to 16 bits, so 32767 against -32768 counts as 1 apart, not 65535.
  const auto difference = static_cast<int16_t>(value - reference);
  return static_cast<uint32_t>(std::abs(int32_t{difference})) > tolerance;
}

// A value at one level brought to another; a silent channel's is left as it is.
int64_t Scale(int64_t value, int64_t to, int64_t from) {
  // For example, a value of 100 on a slot peaking at 200, brought to a level of 400, gives 200.
  return from == 0 || to == 0 ? value : std::llround(static_cast<double>(value) * static_cast<double>(to) / static_cast<double>(from));
}

std::array<int64_t, kSlots> PeakLevels(std::span<const DdcFrame> frames, uint32_t mask) {
  std::array<int64_t, kSlots> peak{};
  for (const DdcFrame& frame : frames)
    for (unsigned s = 0; s < kSlots; ++s) peak[s] = std::max<int64_t>(peak[s], std::abs(Signed(frame.words[s], mask)));
  return peak;
}
}  // namespace

std::vector<SkewFailure> GeneratorSkew(std::span<const DdcFrame> frames, uint32_t mask, uint32_t tolerance) {
  std::vector<SkewFailure> failures;
  for (const DdcFrame& frame : frames) {
    std::array<int64_t, kSlots> words{};
    // The median is taken over the raw words; only the comparison below applies the mask.
    for (unsigned s = 0; s < kSlots; ++s) words[s] = frame.words[s];
    const int64_t reference = Median(words);
    for (unsigned s = 0; s < kSlots; ++s)
      if (Differs(Signed(frame.words[s], mask), Signed(static_cast<uint32_t>(reference), mask), tolerance))
        failures.push_back({frame.first + s, static_cast<uint32_t>(reference), frame.words[s], s});
  }
  return failures;
}

std::vector<SkewFailure> ChannelSkew(std::span<const DdcFrame> frames, uint32_t mask, uint32_t tolerance) {
  const std::array<int64_t, kSlots> peak = PeakLevels(frames, mask);
  std::array<int64_t, kChannels> columnLevel{};
  for (unsigned c = 0; c < kChannels; ++c)
    columnLevel[c] = Median(std::array<int64_t, kChips>{peak[c], peak[c + 4], peak[c + 8], peak[c + 12]});

  std::vector<SkewFailure> failures;
  for (const DdcFrame& frame : frames)
    for (unsigned c = 0; c < kChannels; ++c) {
      std::array<int64_t, kChips> scaled{};
      for (unsigned k = 0; k < kChips; ++k) {
        const unsigned s = 4 * k + c;
        scaled[k] = Scale(Signed(frame.words[s], mask), columnLevel[c], peak[s]);
      }
      const int64_t reference = Median(scaled);
      for (unsigned k = 0; k < kChips; ++k) {
        const unsigned s = 4 * k + c;
        if (!Differs(scaled[k], reference, tolerance)) continue;
        // The reference is scaled back to the slot's own level, so the entry reads in the slot's
        // terms; it is stored cut to 16 bits.
        const int64_t own = Scale(reference, peak[s], columnLevel[c]);
        failures.push_back({frame.first + s, static_cast<uint16_t>(own), frame.words[s], s});
      }
    }
  return failures;
}

}  // namespace sim
