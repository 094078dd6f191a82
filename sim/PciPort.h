#pragma once
// The DSP's PCI port registers (0x01C00000) and its bus master: a PCIMC write
// with a START code hands one segment to the master engine thread, which moves
// it between host bus memory and DSP memory, clears START, flags MASTEROK in
// PCIIS and raises the host interrupt. HDCR is also reachable here, at the
// DSP-side address the host port registers appear under.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock/BriefSpin.h"
#include "sim/DspBus.h"
#include "sim/HostPort.h"
#include "sim/Peripheral.h"
#include "sim/RegisterBank.h"

namespace sim {

// One segment the master engine has moved, for inspection.
struct MasterSegment {
  uint32_t dspAddress;
  uint32_t busAddress;
  uint32_t bytes;
  unsigned start;   // the START code
  bool fixed;       // DSP address held
  bool completed;   // false: the host memory did not answer
};

class PciPort final : public Peripheral {
 public:
  static constexpr uint32_t kRstsrc = 0x00, kPciis = 0x08, kPciien = 0x0C, kDspma = 0x10, kPcima = 0x14,
                            kPcimc = 0x18, kHdcrAlias = 0x1FFF4;
  static constexpr uint32_t kRstsrcIntReq = 1u << 3;
  static constexpr uint32_t kPciisMasterAbort = 1u << 3, kPciisMasterOk = 1u << 7;
  static constexpr uint32_t kDspmaFixed = 1u << 1;
  // PCIMC: byte count in the upper half, START code in the lowest two bits.
  static constexpr unsigned kPcimcCountShift = 16;
  static constexpr uint32_t kPcimcStartMask = 3, kStartToPci = 1;
  static constexpr size_t kSegmentLogDepth = 1024;

  PciPort(DspBus& dsp, HostPort& hostPort, bool raiseInterruptAfterMaster);
  ~PciPort();

  void Connect(bus::Host* host);
  bool Read(uint32_t offset, bus::Width width, uint32_t* value) override;
  bool Write(uint32_t offset, bus::Width width, uint32_t value) override;
  void Reset();

  RegisterBank& Registers() { return bank_; }
  std::vector<MasterSegment> Segments() const;

 private:
  static const RegisterSpec kRegisterTable[];
  static void OnRstsrc(void* self, uint32_t value);
  static void OnPcimc(void* self, uint32_t value);
  static void OnHdcr(void* self, uint32_t value);
  static uint32_t ReadHdcr(void* self, uint32_t stored);
  void Engine();
  void AwaitStart(std::unique_lock<std::mutex>& lock);
  MasterSegment Move();

  DspBus& dsp_;
  HostPort& hostPort_;
  const bool raiseInterrupt_;
  RegisterBank bank_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bus::Host* host_ = nullptr;
  bool started_ = false;
  std::atomic<bool> startSeen_{false};  // started_, for the engine's look without the lock
  machine::BriefSpin look_;
  bool busy_ = false;
  bool stop_ = false;
  std::condition_variable idle_;
  std::deque<MasterSegment> segments_;
  std::thread engine_;
};

}  // namespace sim
