// The two skew rules of program 200 on frames made here: the generator's
// median of sixteen, and the DDC outputs' comparison within a column (the
// same channel on the four chips) at one level.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

#include "sim/programs/DdcSkewCheck.h"

namespace {

using sim::DdcFrame;

// Frames of 16 words, each word word(frame n, slot s).
std::vector<DdcFrame> Frames(size_t count, const std::function<int(size_t, unsigned)>& word) {
  std::vector<DdcFrame> frames(count);
  for (size_t n = 0; n < count; ++n) {
    frames[n].first = 16 * n;
    for (unsigned s = 0; s < 16; ++s) frames[n].words[s] = static_cast<uint16_t>(word(n, s));
  }
  return frames;
}

std::set<uint32_t> Channels(const std::vector<sim::SkewFailure>& failures) {
  std::set<uint32_t> channels;
  for (const auto& f : failures) channels.insert(f.channel);
  return channels;
}

struct GeneratorCase {
  const char* name;
  int offset;     // added to slot 5 of every frame
  uint32_t mask;
  bool fails;
};

TEST(GeneratorSkew, OneSlotAgainstTheMedianOfSixteen) {
  const GeneratorCase cases[] = {
      {"equal", 0, 0xFFFF, false},
      {"at the tolerance", 15, 0xFFFF, false},
      {"past the tolerance", 16, 0xFFFF, true},
      {"below, past the tolerance", -16, 0xFFFF, true},
      {"difference outside the mask", 0x10, 0xFF00, false},
      {"difference inside the mask", 0x100, 0xFF00, true},
  };
  for (const GeneratorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frames = Frames(8, [&](size_t n, unsigned s) { return 1000 + int(n) + (s == 5 ? c.offset : 0); });
    const auto failures = sim::GeneratorSkew(frames, c.mask, 15);
    EXPECT_EQ(Channels(failures), c.fails ? std::set<uint32_t>{5} : std::set<uint32_t>{});
    for (const auto& f : failures) {
      EXPECT_EQ(f.counter % 16, 5u);
      EXPECT_EQ(f.reference, 1000 + f.counter / 16);
    }
  }
}

// Column c carries a tone of its own frequency; chip 0 at twice the level of
// chips 1-3, as the module configuration sets its CIC shift.
int Tone(size_t n, unsigned s) {
  const unsigned chip = s / 4, c = s % 4;
  const double level = chip == 0 ? 2000 : 1000;
  return static_cast<int>(std::lround(level * std::sin(2 * std::numbers::pi * (0.1 + 0.07 * c) * double(n))));
}

struct ChannelCase {
  const char* name;
  std::function<int(size_t, unsigned)> word;
  std::set<uint32_t> failing;
};

TEST(ChannelSkew, EachChannelAgainstItsColumnAtOneLevel) {
  const ChannelCase cases[] = {
      {"aligned, chip 0 at twice the level", Tone, {}},
      {"one channel a sample late", [](size_t n, unsigned s) { return s == 9 ? (n ? Tone(n - 1, s) : 0) : Tone(n, s); }, {9}},
      {"chip 0's channel a sample late", [](size_t n, unsigned s) { return s == 3 ? (n ? Tone(n - 1, s) : 0) : Tone(n, s); }, {3}},
      {"absent chip reads all ones", [](size_t n, unsigned s) { return s >= 12 ? 0xFFFF : Tone(n, s); }, {12, 13, 14, 15}},
      {"silent module", [](size_t, unsigned) { return 0; }, {}},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto failures = sim::ChannelSkew(Frames(64, c.word), 0xFFFF, 15);
    EXPECT_EQ(Channels(failures), c.failing);
  }
}

// The reference of an entry is the column's word in the failing channel's
// own terms: for a chip-0 channel, twice what chips 1-3 show.
TEST(ChannelSkew, ReferenceIsTheColumnsWordAtTheChannelsLevel) {
  const auto frames = Frames(64, [](size_t n, unsigned s) { return s == 2 ? (n ? Tone(n - 1, s) : 0) : Tone(n, s); });
  const auto failures = sim::ChannelSkew(frames, 0xFFFF, 15);
  ASSERT_FALSE(failures.empty());
  for (const auto& f : failures) {
    const size_t n = f.counter / 16;
    EXPECT_NEAR(static_cast<int16_t>(f.reference), Tone(n, 2), 4) << "frame " << n;
    EXPECT_EQ(f.value, frames[n].words[2]);
  }
}

}  // namespace
