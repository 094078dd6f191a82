#include "monitor/diagnostics/DspResidentTest.h"

#include <algorithm>

#include "monitor/core/CBoardDevice.h"
#include "monitor/diagnostics/DspResult.h"
#include "monitor/diagnostics/TestWindow.h"
#include "platform/io/kestrel_io.h"

namespace {
constexpr uint32_t kWindowBytes = 4u << 20;
}

bool DspResidentTest::Start(uint32_t program, std::span<const BlockWord> params, std::span<const BlockWord> last) {
  started_ = true;
  const bool loaded = device_.LoadProgramResource(program, 1) == 0;
  if (!MapTestWindow(device_, 0) || !loaded) return false;
  auto* window = static_cast<volatile char*>(device_.m_pWindow);
  for (auto words : {params, last})
    for (const auto& [address, value] : words) kio_write32(window + address, value);
  if (device_.m_xkestrel.Interrupt) device_.m_xkestrel.Interrupt(static_cast<uint32_t>(device_.m_board));
  return true;
}

bool DspResidentTest::Mapped() const { return WindowShows(device_, 0); }

uint32_t DspResidentTest::ReadWord(uint32_t dspAddress) const {
  if (!Mapped() || dspAddress >= kWindowBytes) return 0;
  return kio_read32(static_cast<volatile char*>(device_.m_pWindow) + dspAddress);
}

bool DspResidentTest::Copy(std::span<uint32_t> out) const {
  if (!Mapped()) return false;
  const size_t words = std::min<size_t>(out.size(), kWindowBytes / 4);
  kio_read_block(out.data(), device_.m_pWindow, words * 4);
  return true;
}

void DspResidentTest::End() {
  device_.UnmapWindow();
  if (started_ && device_.m_xkestrel.Reset) device_.m_xkestrel.Reset(static_cast<uint32_t>(device_.m_board), 1);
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
