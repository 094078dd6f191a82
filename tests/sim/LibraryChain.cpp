/*
 * Encodes a filter chain with the mezzanine library and writes it into a model chip. The channel
 * is set up, a ChipConfig carrying the CIC decimation is checked and then encoded by the library,
 * and four control registers plus 128 instruction words go to the channel's register block.
 */
#include "tests/sim/LibraryChain.h"

#include <memory>

namespace simtest {

LibraryChain WriteLibraryChain(ModuleAccess& module, unsigned chip, unsigned channel, const ChannelSetup& setup,
                               const vornex::FilterChainSettings& chain) {
  SetUpChannel(module, chip, channel, setup);
  auto config = std::make_unique<ChipConfig>();
  config->globals[0x03] = 1;  // serial clock = the chip's clock: the output never limits the chain
  ChannelConfig& encoded = config->channels[channel];
  encoded.control[0x02] = setup.cicDecimation - 1;
  const auto clock = static_cast<uint32_t>(setup.clockHz);
  // The check result is only returned; the encoding is written whether or not the library accepted
  // the chain.
  const bool accepted = vornex::CheckFilterChain(*config, static_cast<int>(channel), clock, chain);
  vornex::EncodeFilterChain(&encoded, clock, chain);
  // Each channel's registers start at channel * 0x1000, with its instruction words from offset
  // 0x100.
  const uint32_t base = channel << 12;
  for (uint32_t r : {0x07u, 0x08u, 0x0Au, 0x0Cu}) module.WriteChip(chip, base + r, encoded.control[r]);
  for (uint32_t i = 0; i < 128; ++i) module.WriteChip(chip, base + 0x100 + i, encoded.instructions[i]);
  return {accepted};
}

}  // namespace simtest
