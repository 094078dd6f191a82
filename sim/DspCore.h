#pragma once
// The DSP core as the host sees it: halted after power-up and warm reset (the
// board boots from PCI), started at address 0 by DSPINT, interrupted by every
// further DSPINT while it runs. What the started program does is a program
// model chosen by the signature in the loaded image; an image without one runs
// with no visible effect.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim/DspBus.h"
#include "sim/HostInterruptSink.h"
#include "sim/ProgramModel.h"
#include "sim/SimConfig.h"

namespace sim {

class DspCore final : private ProgramContext {
 public:
  enum class State { Halted, Running };

  // faults: those the started programs play (a program that reports errors).
  DspCore(DspBus& dsp, HostInterruptSink& host, const Faults& faults);
  ~DspCore();

  void WarmReset();
  void DspInt();

  State GetState() const;
  std::string ProgramName() const;  // empty without a program model
  uint64_t Starts() const;
  uint64_t HostInterrupts() const;  // DSPINTs taken while running

 private:
  uint32_t ReadWord(uint32_t address) override;
  void WriteWord(uint32_t address, uint32_t value) override;
  void ReadWords(uint32_t address, uint32_t* words, size_t count) override;
  void WriteWords(uint32_t address, const uint32_t* words, size_t count) override;
  uint16_t Read16(uint32_t address) override;
  void Write16(uint32_t address, uint16_t value) override;
  void ReadBytes(uint32_t address, void* destination, size_t length) override;
  void WriteBytes(uint32_t address, const void* source, size_t length) override;
  void RaiseHostInterrupt() override;
  bool Wait(std::chrono::microseconds timeout) override;
  bool Pause(std::chrono::microseconds duration) override;
  uint32_t TakeHostInterrupts() override;
  machine::TimePoint Started() const override;
  void Stop();
  bool OnModelThread() const;

  DspBus& dsp_;
  HostInterruptSink& host_;
  const Faults faults_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  State state_ = State::Halted;
  bool stop_ = false;
  uint32_t pendingInterrupts_ = 0;
  uint64_t starts_ = 0, interrupts_ = 0;
  machine::TimePoint started_{};
  std::unique_ptr<ProgramModel> program_;
  std::thread thread_;
  std::mutex controlMutex_;  // serialises reset and start against each other
};

}  // namespace sim
