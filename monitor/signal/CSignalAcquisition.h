#pragma once
// One capture of a signal program's block, turned into the values a display
// mode shows: the ADC samples or the real parts of the DDC pairs as an
// oscilloscope trace, or the block's spectrum (levels of 0.01 dB, 0 = a power
// of 10^14). Widget-free, so the window program and the console program share
// it; averaging is the display's business.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "monitor/signal/SignalProgram.h"

namespace dsp {
class AdcSpectrum;
class FilterSpectrum;
}  // namespace dsp

namespace monitor {

class CBoardDevice;

enum class DisplayMode { Oscilloscope = 0, Spectrum = 1 };

class CSignalAcquisition {
 public:
  explicit CSignalAcquisition(SignalKind kind);
  ~CSignalAcquisition();
  CSignalAcquisition(const CSignalAcquisition&) = delete;
  CSignalAcquisition& operator=(const CSignalAcquisition&) = delete;

  const SignalProgram& Program() const { return m_program; }
  // How many values Capture gives in a mode: ADC 2048 samples or 1024 bins,
  // filter 1024 real parts or 1024 bins.
  int ValueCount(DisplayMode mode) const;

  // Reads block `trace` and turns it into the mode's values; reversed puts the
  // spectrum's bins in falling order. Empty when the block cannot be read.
  // The values stay valid until the next call.
  std::span<const int16_t> Capture(CBoardDevice& device, int trace, DisplayMode mode, bool reversed = false);

  // The same transform of a block already in memory (Program().blockValues values).
  std::span<const int16_t> Transform(std::span<const int16_t> block, DisplayMode mode, bool reversed = false);

 private:
  const SignalProgram& m_program;
  std::vector<int16_t> m_block;
  std::vector<int16_t> m_values;
  std::unique_ptr<dsp::AdcSpectrum> m_adcSpectrum;
  std::unique_ptr<dsp::FilterSpectrum> m_filterSpectrum;
};

}  // namespace monitor
