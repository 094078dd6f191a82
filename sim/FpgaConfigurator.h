#pragma once
// FPGA1's slave-serial configuration port on the McBSP0 pins. FSX is the
// control line: while it is high the FPGA clears itself (status and done low);
// when it falls the status line (GP1) rises and the FPGA takes DX on every
// rising CLKX edge, least significant bit of each byte first. A well-formed
// image followed by a few further clocks raises the done line (GP3); anything
// else pulls the status line low and the FPGA stays unconfigured.

#include <atomic>
#include <cstdint>

#include "sim/FpgaImageChecker.h"
#include "sim/SerialPins.h"
#include "sim/SimConfig.h"

namespace sim {

class FpgaConfigurator final : public SerialPinListener {
 public:
  // Clocks after the last image byte before the design starts and done rises.
  static constexpr unsigned kStartupClocks = 8;
  static constexpr uint32_t kStatusPin = 1u << 1, kDonePin = 1u << 3;  // GP1, GP3

  FpgaConfigurator(const Faults& faults, bool loaded);

  void OnPins(uint32_t levels) override;

  uint32_t PinLevels() const;  // GP1 / GP3 as the GPIO reads them
  bool Configured() const { return configured_.load(std::memory_order_acquire); }
  uint32_t DesignId() const { return designId_.load(std::memory_order_acquire); }
  // Inspection: bytes received since the last control pulse, and the verdict.
  size_t BytesReceived() const { return bytes_.load(std::memory_order_relaxed); }
  FpgaImageChecker::State ImageState() const { return imageState_.load(std::memory_order_relaxed); }

 private:
  enum class Phase { Idle, Clearing, Receiving, Startup, Done, Failed };
  void TakeBit(bool bit);

  const bool doneStuckHigh_;
  const bool statusNeverRises_;
  uint32_t levels_ = 0;  // guarded by the McBSP port's lock, like everything below up to the atomics
  Phase phase_;
  FpgaImageChecker checker_;
  uint8_t byte_ = 0;
  unsigned bit_ = 0;
  unsigned startupClocks_ = 0;
  std::atomic<bool> status_;
  std::atomic<bool> configured_;
  std::atomic<uint32_t> designId_;
  std::atomic<size_t> bytes_{0};
  std::atomic<FpgaImageChecker::State> imageState_{FpgaImageChecker::State::Receiving};
};

}  // namespace sim
