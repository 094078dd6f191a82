#pragma once
// The enhanced DMA controller: 86 parameter sets (0x01A00000 + 24 n: OPT, SRC,
// CNT, DST, IDX, RLD) and the channel registers of both channel halves. A
// channel runs when its event arrives and EER enables it, or at once through
// ESR; each synchronisation event moves one element, one frame or one array as
// the option word says, updates the counts and addresses, and at the end sets
// the transfer-complete code in CIPR and links the reload set.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "sim/DspBus.h"
#include "sim/Peripheral.h"
#include "sim/RegisterBank.h"

namespace sim {

class EdmaController final : public Peripheral {
 public:
  static constexpr unsigned kParameterSets = 86;
  static constexpr uint32_t kParameterBytes = kParameterSets * 24;
  // Channel registers: low half (channels 0-31) and high half (32-63).
  static constexpr uint32_t kEprLow = 0xFFDC, kCiprLow = 0xFFE4, kCierLow = 0xFFE8, kCcerLow = 0xFFEC,
                            kErLow = 0xFFF0, kEerLow = 0xFFF4, kEcrLow = 0xFFF8, kEsrLow = 0xFFFC;
  static constexpr uint32_t kHighHalf = 0x40;  // the high register is 0x40 below the low one

  // stuck: a channel whose transfers never complete (a fault): its events
  // are taken, nothing moves.
  explicit EdmaController(DspBus& dsp, std::optional<unsigned> stuck = std::nullopt);
  ~EdmaController();

  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;
  void Reset();

  // A synchronisation event from a device (the ADC FIFO is channel 5).
  void RaiseEvent(unsigned channel);
  uint32_t Parameter(unsigned set, unsigned word) const;
  RegisterBank& Registers() { return bank_; }
  uint64_t TransfersCompleted() const { return completed_.load(); }

 private:
  static const RegisterSpec kRegisterTable[];
  static void OnEer(void* self, uint32_t value);
  static void OnEerHigh(void* self, uint32_t value);
  static void OnEcr(void* self, uint32_t value);
  static void OnEcrHigh(void* self, uint32_t value);
  static void OnEsr(void* self, uint32_t value);
  static void OnEsrHigh(void* self, uint32_t value);
  static uint32_t ReadAsZero(void* self, uint32_t stored);

  static uint32_t Half(unsigned channel) { return channel < 32 ? 0 : kHighHalf; }
  void Latch(uint64_t channels, bool force);
  void Worker();
  void Service(unsigned channel);
  void Complete(unsigned channel, uint32_t opt);

  DspBus& dsp_;
  const std::optional<unsigned> stuck_;
  RegisterBank bank_;
  std::array<std::atomic<uint32_t>, kParameterBytes / 4> parameters_{};
  std::mutex mutex_;  // the queue of channels to serve
  std::condition_variable wake_;
  uint64_t queued_ = 0;
  bool stop_ = false;
  std::atomic<uint64_t> completed_{0};
  std::thread worker_;
};

}  // namespace sim
