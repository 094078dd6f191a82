#pragma once
// Drives the McBSP pins and the general-purpose pins through the register view
// with the host library's sequences: bytes least significant bit first, three
// PCR writes per bit (clock low, data, clock high), the FPGA configuration
// handshake, and the synthesiser's clock word.

#include <cstdint>
#include <vector>

#include "tests/sim/BoardBus.h"

namespace simtest {

class PinDriver {
 public:
  static constexpr uint32_t kPcr[3] = {0x018C0024, 0x01900024, 0x01A40024};
  static constexpr uint32_t kSpcr[3] = {0x018C0008, 0x01900008, 0x01A40008};
  static constexpr uint32_t kGpen = 0x01B00000, kGpdir = 0x01B00004, kGpval = 0x01B00008;

  explicit PinDriver(BoardBus& bus) : bus_(bus) {}

  void SetPcr(unsigned port, uint32_t value);
  void SendByte(unsigned port, uint8_t byte);
  // The board set-up up to the synthesiser: GPIO, reset pulse on GP8, then the
  // clock word sent twice with its latch pulse.
  void SendClockWord(uint32_t word);
  // The FPGA handshake and image; 0 on success, else the step that failed
  // (5: done or status high too early, 7: status not high after the pulse,
  // 9: status dropped during the data, 11: done not high at the end).
  int ConfigureFpga(const std::vector<uint8_t>& image, bool extraClocks = true);

 private:
  void SendWord(uint32_t word);

  BoardBus& bus_;
  uint32_t shadow_[3] = {};
};

}  // namespace simtest
