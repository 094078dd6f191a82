#pragma once
// The ADC FIFO behind FPGA1. While acquisition runs and its write side is
// enabled, words enter at the ADC sample rate: a 16-bit counter in the counter
// test mode (it counts words written, so a full FIFO loses nothing), or samples
// of the selected channel. The fill is computed from elapsed time whenever the
// FIFO is looked at; a model thread does the looking while EDMA events are
// enabled, and raises one event per threshold's worth of words. Time is the
// machine's clock, so a host that lost the CPU finds no more words than the
// board would have made.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock/MachineClock.h"
#include "sim/ClockSynth.h"
#include "sim/SignalSource.h"
#include "sim/SimConfig.h"

namespace sim {

class AdcFifo {
 public:
  static constexpr size_t kDepth = 4096;
  // Configuration register bits.
  static constexpr uint16_t kConfigEventEnable = 1u << 0, kConfigWriteEnable = 1u << 8;
  // Mode register bits.
  static constexpr uint16_t kModeCounter = 1u << 2, kModeClear = 1u << 3;
  // Status bits as the control register reads them.
  static constexpr uint16_t kStatusReady = 1u << 0, kStatusFull = 1u << 1, kStatusEmpty = 1u << 2,
                            kStatusRunning = 1u << 8;

  using EventFn = std::function<void()>;

  AdcFifo(const SignalSource& source, const ClockSynth& clock, const Faults& faults, EventFn event);
  ~AdcFifo();
  // Stops the event thread; the board does this before the EDMA goes away.
  void Shutdown();

  void SetRun(bool run);
  void SetMode(uint16_t mode);  // kModeClear empties the FIFO and restarts the counter
  void SetConfig(uint16_t config);
  uint16_t Pop();
  uint16_t Status();
  size_t Level();
  uint64_t EventsRaised() const;

 private:
  using Clock = machine::Clock;
  void FillLocked(Clock::time_point now);
  bool ActiveLocked() const;
  size_t Threshold() const;  // words per data-ready and per EDMA event
  bool ReadyLocked() const;
  bool EventDueLocked();
  void EventLoop();
  // When the next event can be due: kNever while only a reader or a register
  // write can make it so.
  machine::TimePoint NextEventLocked(Clock::time_point now) const;
  void ChangedLocked();

  const SignalSource& source_;
  const ClockSynth& clock_;
  const Faults faults_;
  const EventFn event_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::array<uint16_t, kDepth> ring_{};
  size_t head_ = 0, level_ = 0;
  bool run_ = false, stop_ = false;
  uint16_t mode_ = 0, config_ = 0;
  Clock::time_point last_;
  uint64_t fraction_ = 0;    // sample-time remainder, in rate-Hz x ns units
  uint64_t sampleIndex_ = 0; // samples the ADC has produced while running
  uint16_t counter_ = 0;
  uint16_t lastRead_ = 0;
  uint64_t reads_ = 0;       // words read since the clear
  uint64_t popsSinceEvent_ = 0;
  bool eventOutstanding_ = false;
  uint64_t events_ = 0;
  uint64_t changes_ = 0;     // register writes and answered events, for the event thread
  std::thread thread_;
};

}  // namespace sim
