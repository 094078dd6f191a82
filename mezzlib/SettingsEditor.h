#pragma once
// What the property pages do with a chip or a channel of a module: apply a
// page's settings (validate, encode into the stored image, send to the chip,
// synchronise), poll the detector and AGC gain registers, and derive the
// frequencies the channel page shows. Decoding is the codecs' own business:
// pages decode straight from Chip() and Channel().

#include <cstdint>
#include <optional>

#include "mezzlib/AgcCodec.h"
#include "mezzlib/CVORNEX.h"
#include "mezzlib/DetectorCodec.h"
#include "mezzlib/FilterChain.h"
#include "mezzlib/InputCodec.h"
#include "mezzlib/OutputCodec.h"
#include "mezzlib/RoutingCodec.h"
#include "mezzlib/SettingsCatalogue.h"

namespace vornex {

class SettingsEditor {
 public:
  // channel is ignored by the chip-wide operations (routing, detector).
  SettingsEditor(CVORNEX& module, int32_t chip, int32_t channel = 0);

  const ChipConfig& Chip() const { return module_.Image().chips[chip_]; }
  const ChannelConfig& Channel() const { return Chip().channels[channel_]; }

  // Each Apply returns the first failed check (and changes nothing) or empty.
  std::optional<ValidationFailure> ApplyInput(const InputSettings& s);
  std::optional<ValidationFailure> ApplyAgc(const AgcSettings& s);
  void ApplyOutput(const OutputSettings& s);
  void ApplyRouting(const RoutingSwitches& switches);
  void ApplyDetector(const DetectorSettings& s);
  // False when the chain does not fit the chip; nothing changes then.
  bool ApplyFilterChain(const FilterChainSettings& s);

  // Re-arms the detector (writes 0 to its result register).
  void ArmDetector();
  // A new detector result, read and re-armed, or empty while none is ready.
  std::optional<uint32_t> PollDetector();
  // Clears the current AGC gain register.
  void ClearCurrentGain();
  // Reads and clears the current AGC gain register; the displayed dB value.
  double PollCurrentGain();

  uint32_t InputFrequency() const { return module_.Clock(); }
  int64_t CarrierFrequency() const;
  uint32_t OutputFrequency() const { return module_.OutputRate(chip_, channel_); }

 private:
  ChannelConfig& MutableChannel() { return module_.Image().chips[chip_].channels[channel_]; }
  void SendChannel();
  uint32_t ChannelRegister(uint32_t r) const { return (static_cast<uint32_t>(channel_) << 12) + r; }

  CVORNEX& module_;
  int32_t chip_;
  int32_t channel_;
};

}  // namespace vornex
