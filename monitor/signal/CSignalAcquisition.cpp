/*
 * Turns one block of a signal program into display values: Capture reads the block from the device
 * into m_block and hands it to Transform, which writes into m_values and returns a span over it,
 * so the result holds only until the next call. Both buffers are sized from the program's
 * blockValues. Which spectrum engine exists is fixed by the kind at construction.
 */
#include "monitor/signal/CSignalAcquisition.h"

#include <algorithm>

#include "platform/dsp/AdcSpectrum.h"
#include "platform/dsp/FilterSpectrum.h"

namespace monitor {

// m_block and m_values are sized from m_program, so it must stay declared before them.
CSignalAcquisition::CSignalAcquisition(SignalKind kind)
    : m_program(ProgramOf(kind)),
      m_block(static_cast<size_t>(m_program.blockValues)),
      m_values(static_cast<size_t>(m_program.blockValues)) {
  // The transform tables are made once, with the page.
  if (kind == SignalKind::Adc) m_adcSpectrum = std::make_unique<dsp::AdcSpectrum>();
  else m_filterSpectrum = std::make_unique<dsp::FilterSpectrum>();
}

CSignalAcquisition::~CSignalAcquisition() = default;

int CSignalAcquisition::ValueCount(DisplayMode mode) const {
  // Only the ADC oscilloscope shows the whole block; every other mode shows half, as real parts or
  // bins.
  if (m_program.kind == SignalKind::Adc && mode == DisplayMode::Oscilloscope) return m_program.blockValues;
  return m_program.blockValues / 2;
}

std::span<const int16_t> CSignalAcquisition::Capture(CBoardDevice& device, int trace, DisplayMode mode,
                                                     bool reversed) {
  if (!ReadSignalBlock(device, m_program, trace, m_block)) return {};
  return Transform(m_block, mode, reversed);
}

std::span<const int16_t> CSignalAcquisition::Transform(std::span<const int16_t> block, DisplayMode mode,
                                                       bool reversed) {
  // A block shorter than the program's gives an empty span rather than a read past its end.
  if (block.size() < m_block.size()) return {};
  const size_t count = static_cast<size_t>(ValueCount(mode));
  if (mode == DisplayMode::Spectrum) {
    if (m_adcSpectrum) {
      m_adcSpectrum->Compute(block.data(), m_values.data(), reversed);
    } else {
      m_filterSpectrum->Compute(block.data(), m_values.data());
      // The ADC engine takes the reversal flag itself; the filter spectrum is reversed here, over
      // its count bins only.
      if (reversed) std::reverse(m_values.begin(), m_values.begin() + static_cast<ptrdiff_t>(count));
    }
  } else if (m_program.kind == SignalKind::Adc) {
    std::copy_n(block.begin(), count, m_values.begin());
  } else {
    // The real part is the first value of every pair.
    for (size_t i = 0; i < count; ++i) m_values[i] = block[2 * i];
  }
  return std::span<const int16_t>(m_values.data(), count);
}

}  // namespace monitor
