/*
 * Runs a program on the DSP through a window mapped at DSP address 0. Start loads the program,
 * writes the block words in order and interrupts the DSP. ReadWord and Copy read only while the
 * window is still mapped there. End unmaps it and holds the DSP only after a Start.
 */
#include "monitor/diagnostics/DspResidentTest.h"

#include <algorithm>

#include "common/BoardMap.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/DspResult.h"

namespace monitor {

bool DspResidentTest::Start(uint32_t program, std::span<const BlockWord> params, std::span<const BlockWord> last) {
  // Set before any step can fail, so End holds the DSP even after a failed load.
  started_ = true;
  const bool loaded = device_.LoadProgramResource(program, 1) == 0;
  if (!device_.MapWindowAt(0) || !loaded) return false;
  for (auto words : {params, last})
    for (const auto& [address, value] : words) device_.WindowWrite32(address, value);
  device_.Interrupt();
  return true;
}

bool DspResidentTest::Mapped() const { return device_.WindowBaseIs(0); }

uint32_t DspResidentTest::ReadWord(uint32_t dspAddress) const {
  uint32_t value = 0;
  if (!Mapped() || device_.WindowRead32(dspAddress, &value) != 0) return 0;
  return value;
}

bool DspResidentTest::Copy(std::span<uint32_t> out) const {
  if (!Mapped()) return false;
  // Never reads past one window's size.
  const size_t words = std::min<size_t>(out.size(), boardmap::kWindowSize / 4);
  return device_.WindowReadBlock(0, out.data(), static_cast<uint32_t>(words * 4)) == 0;
}

void DspResidentTest::End() {
  device_.UnmapWindow();
  if (started_) device_.HoldDsp();
  started_ = false;
}

bool DspResidentTest::End(DspResult* copy) {
  bool copied = false;
  if (copy) {
    copy->Clear();
    copied = Copy(copy->Words());
  }
  End();
  return copied;
}

}  // namespace monitor
