#pragma once
// The host port registers in the I/O BAR: HSR (bit 0: DSP-to-host interrupt
// pending, cleared by writing 1; the PCI interrupt line follows it), HDCR
// (warm reset, DSPINT) and DSPP (the page BAR0 shows).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "sim/HostInterruptSink.h"
#include "sim/HostPortListener.h"
#include "sim/Peripheral.h"
#include "sim/RegisterBank.h"

namespace sim {

class HostPort final : public Peripheral, public HostInterruptSink {
 public:
  static constexpr uint32_t kHsr = 0x0, kHdcr = 0x4, kDspp = 0x8;
  static constexpr uint32_t kHsrIntSrc = 1u << 0;
  static constexpr uint32_t kHdcrWarmReset = 1u << 0, kHdcrDspInt = 1u << 1;
  // DSPP holds the memory window's 4 MB page of the 4 GB DSP space.
  static constexpr uint32_t kDsppPageMask = 0x3FF;
  static constexpr unsigned kDsppPageShift = 22;

  explicit HostPort(HostPortListener& listener);

  void Connect(bus::Host* host);
  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;

  uint32_t PageBase() const { return (bank_.Value(kDspp) & kDsppPageMask) << kDsppPageShift; }
  void RaiseHostInterrupt() override;
  bool LineAsserted() const;
  RegisterBank& Registers() { return bank_; }

 private:
  static const RegisterSpec kRegisterTable[];
  static void OnHsr(void* self, uint32_t value);
  static void OnHdcr(void* self, uint32_t value);
  static void OnDspp(void* self, uint32_t value);
  void UpdateLine();

  HostPortListener& listener_;
  RegisterBank bank_;
  mutable std::mutex lineMutex_;
  std::condition_variable lineIdle_;
  bus::Host* host_ = nullptr;
  bool reported_ = false;
  bool notifying_ = false;
  std::thread::id notifier_;
};

}  // namespace sim
