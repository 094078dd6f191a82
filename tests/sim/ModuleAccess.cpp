/*
 * Helpers that drive a digital down-converter channel through ModuleAccess. CentreWord turns a
 * centre frequency into the 32-bit register 0x05 value. SetUpChannel writes one channel's control
 * registers, builds a 128-word filter program of start, half-band stages and end, and then enables
 * the channel in 0xF801. LoadModuleRecord writes a binary record file into the chips: global
 * registers first, then for each channel its filter program followed by its control registers.
 */
#include "tests/sim/ModuleAccess.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace simtest {

namespace {
// Indexed by CIC order; order 5 has code 0.
constexpr uint32_t kCicCode[] = {0x3E00, 0x1E00, 0x0E00, 0x0600, 0x0200, 0x0000};  // by order 0-5
// Indexed by stage n. Each stage's tap count and filter length go into its program words.
constexpr unsigned kTaps[] = {6, 9, 13}, kLength[] = {7, 11, 15};                   // HBF 1-3

// Returns the smallest size in {16,...,256} that is strictly greater than n, or 512. For example,
// n=27 gives 32 and n=16 gives 32.
unsigned BufferSize(unsigned n) {
  for (unsigned size : {16u, 32u, 64u, 128u, 256u})
    if (size > n) return size;
  return 512;
}
// Turns a power-of-two size into its code, log2(size) - 3: 16 gives 1 and 512 gives 6.
unsigned SizeCode(unsigned size) { return static_cast<unsigned>(std::log2(size)) - 3; }
}  // namespace

// Computes (clock - centre) * 2^32 / clock in 64 bits and then truncates it to 32 bits. With the
// defaults, centre -20 MHz and clock 80 MHz, this is 1.25 * 2^32, which wraps to 0x40000000.
uint32_t CentreWord(double centreHz, double clockHz) {
  const auto clock = static_cast<int64_t>(clockHz);
  const int64_t q = ((clock - static_cast<int64_t>(centreHz)) * (int64_t{1} << 32)) / clock;
  return static_cast<uint32_t>(q);
}

void SetUpChannel(ModuleAccess& module, unsigned chip, unsigned channel, const ChannelSetup& setup) {
  const uint32_t base = channel << 12;
  const unsigned order = setup.cicOrder;
  // CIC bit growth is order * log2(decimation). The defaults give 5 * log2(80) ≈ 31.6, which
  // truncates to 31, so the shift is 14.
  const double growth = order * std::log(setup.cicDecimation) / std::log(2.0);
  const int shift = 45 - static_cast<int>(growth);
  module.WriteChip(chip, base + 0x00, setup.input << 13);
  module.WriteChip(chip, base + 0x02, setup.cicDecimation - 1);
  // The shift goes into bits 14-19 and is left out when it is not positive.
  module.WriteChip(chip, base + 0x04, kCicCode[order] | (shift > 0 ? (shift & 0x3F) << 14 : 0));
  module.WriteChip(chip, base + 0x05, CentreWord(setup.centreHz, setup.clockHz));
  module.WriteChip(chip, base + 0x06, setup.centreHz <= 0 ? 1 : 0);
  module.WriteChip(chip, base + 0x11, 0);     // gain 0 dB
  module.WriteChip(chip, base + 0x15, 0xB1);  // I1, 16-bit fixed
  module.WriteChip(chip, base + 0x16, 0x32);  // Q1, 16-bit fixed

  unsigned count = 0;
  while (count < 3 && setup.stages[count]) ++count;
  // The remaining 127 words start at zero.
  uint32_t words[128] = {1};  // slot 0: start
  unsigned buffer = 0;
  for (unsigned n = 0; n < count; ++n) {
    const unsigned slot = n + 1, d = setup.stages[n];
    unsigned g = d;
    // g is the product of this stage's decimation and every later one. With stages {5,4}: g is 20
    // then 4, the sizes are BufferSize(27)=32 and BufferSize(15)=16, and the buffers start at 0
    // and 32.
    for (unsigned m = n + 1; m < count; ++m) g *= setup.stages[m];
    const unsigned size = BufferSize(g + kLength[n]);
    uint32_t* w = &words[4 * slot];
    w[0] = 0x290000C0 | 2u << 9 | (slot + 1) << 18 | (slot == 1 ? 8 : 0) | (slot == count ? 1u << 25 : 0);
    w[1] = kTaps[n] << 21 | (d & 0xFF) << 13 | SizeCode(size) << 10 | (buffer & 0x3FF);
    w[2] = 7 | (((1 - kLength[n]) & 0x1FF) << 21) | ((g & 0x1FF) << 12);
    w[3] = 0x019FF000 | ((kLength[n] + 1) / 4);
    buffer += size;
  }
  // The end instruction follows the last stage, and every slot after it up to slot 31 gets 0x80.
  const unsigned end = count + 1;
  words[4 * end] = 0x107;
  words[4 * end + 1] = 0xD80;
  for (unsigned slot = end + 1; slot < 32; ++slot) words[4 * slot] = 0x80;
  for (uint32_t i = 0; i < 128; ++i) module.WriteChip(chip, base + 0x100 + i, words[i]);
  // Read-modify-write, so channels already enabled on this chip stay enabled.
  module.WriteChip(chip, 0xF801, module.ReadChip(chip, 0xF801) | 1u << channel);
}

bool LoadModuleRecord(ModuleAccess& module, const char* path, unsigned chips) {
  constexpr size_t kModuleWords = 6138, kChipStart = 258, kChipWords = 1470, kChannelStart = 66, kChannelWords = 351;
  std::ifstream file(path, std::ios::binary);
  std::vector<uint32_t> words(kModuleWords);
  // Reads exactly 6138 little-endian words. A missing or short file returns false before any chip
  // is written.
  if (!file.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(words.size() * 4))) return false;
  for (unsigned k = 0; k < chips; ++k) {
    const uint32_t* chip = &words[kChipStart + kChipWords * k];
    for (uint32_t g = 0; g < 64; ++g)
      if (g < 8 || g >= 32) module.WriteChip(k, 0xF800 + g, chip[2 + g]);
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t* channel = chip + kChannelStart + kChannelWords * c;
      // Each channel's filter program is written before its control registers 0x00-0x1C.
      for (uint32_t i = 0; i < 128; ++i) module.WriteChip(k, (c << 12) + 0x100 + i, channel[31 + i]);
      for (uint32_t r = 0; r < 29; ++r) module.WriteChip(k, (c << 12) + r, channel[2 + r]);
    }
  }
  return true;
}

}  // namespace simtest
