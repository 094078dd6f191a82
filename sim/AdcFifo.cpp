#include "sim/AdcFifo.h"

#include <algorithm>

namespace sim {

AdcFifo::AdcFifo(const SignalSource& source, const ClockSynth& clock, const Faults& faults, EventFn event)
    : source_(source), clock_(clock), faults_(faults), event_(std::move(event)),
      thread_(machine::StartThread(machine::Role::Model, [this] { EventLoop(); })) {}

AdcFifo::~AdcFifo() { Shutdown(); }

void AdcFifo::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  machine::NotifyAll(wake_);
  if (thread_.joinable()) thread_.join();
}

bool AdcFifo::ActiveLocked() const { return run_ && (config_ & kConfigWriteEnable); }

size_t AdcFifo::Threshold() const {
  static constexpr size_t kThresholds[] = {kDepth / 2, 1024, 512, 256};
  return kThresholds[(config_ >> 1) & 3];
}

bool AdcFifo::ReadyLocked() const { return !faults_.fifoNeverReady && level_ >= Threshold(); }

// Brings the FIFO up to date: the words the ADC has produced since last time.
void AdcFifo::FillLocked(Clock::time_point now) {
  const uint32_t rate = clock_.SampleRateHz();
  if (!ActiveLocked() || rate == 0) {
    last_ = now;
    return;
  }
  // Beyond a second the FIFO is long full; the cap keeps the arithmetic in range.
  const auto ns = std::min<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count(),
                                    1'000'000'000);
  last_ = now;
  if (ns <= 0) return;
  fraction_ += static_cast<uint64_t>(ns) * rate;
  const uint64_t produced = fraction_ / 1'000'000'000ULL;
  fraction_ %= 1'000'000'000ULL;
  // Once the FIFO is full the rest is lost: the counter does not advance for
  // words not written, samples go on in time.
  const uint64_t accepted = std::min<uint64_t>(produced, kDepth - level_);
  const bool counting = mode_ & kModeCounter;
  const unsigned channel = (config_ >> 4) & 3;
  for (uint64_t i = 0; i < accepted; ++i) {
    ring_[(head_ + level_) % kDepth] = counting ? counter_++ : source_.Sample(channel, sampleIndex_ + i, rate);
    ++level_;
  }
  sampleIndex_ += produced;
}

void AdcFifo::SetRun(bool run) {
  {
    std::lock_guard lock(mutex_);
    FillLocked(Clock::now());
    run_ = run;
    ChangedLocked();
  }
}

void AdcFifo::SetMode(uint16_t mode) {
  std::lock_guard lock(mutex_);
  FillLocked(Clock::now());
  if (mode & kModeClear) {
    head_ = level_ = 0;
    counter_ = 0;  // the converter keeps its own time: a clear only empties the FIFO
    fraction_ = 0;
    reads_ = 0;
    popsSinceEvent_ = 0;
    eventOutstanding_ = false;
    ChangedLocked();
  }
  mode_ = mode & ~kModeClear;
}

void AdcFifo::SetConfig(uint16_t config) {
  {
    std::lock_guard lock(mutex_);
    FillLocked(Clock::now());
    config_ = config;
    ChangedLocked();
  }
}

// An empty FIFO repeats its last word on the bus.
uint16_t AdcFifo::Pop() {
  std::lock_guard lock(mutex_);
  FillLocked(Clock::now());
  auto take = [this] {
    if (level_ == 0) return lastRead_;
    lastRead_ = ring_[head_];
    head_ = (head_ + 1) % kDepth;
    --level_;
    return lastRead_;
  };
  // The reader's reads answer an event, whatever a faulty FIFO hands out.
  if (++popsSinceEvent_ == Threshold() && eventOutstanding_) ChangedLocked();
  const uint64_t n = reads_++;
  if (faults_.fifoRepeatAfter && n == *faults_.fifoRepeatAfter) return lastRead_;
  if (faults_.fifoDropAfter && n == *faults_.fifoDropAfter) take();
  return take();
}

uint16_t AdcFifo::Status() {
  std::lock_guard lock(mutex_);
  FillLocked(Clock::now());
  return (ReadyLocked() ? kStatusReady : 0) | (level_ == kDepth ? kStatusFull : 0) |
         (level_ == 0 ? kStatusEmpty : 0) | (run_ ? kStatusRunning : 0);
}

size_t AdcFifo::Level() {
  std::lock_guard lock(mutex_);
  FillLocked(Clock::now());
  return level_;
}

uint64_t AdcFifo::EventsRaised() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// One event per threshold's worth of words: the next only after the reader has
// taken what the last one announced.
bool AdcFifo::EventDueLocked() {
  if (eventOutstanding_ && popsSinceEvent_ >= Threshold()) eventOutstanding_ = false;
  if (eventOutstanding_ || !ReadyLocked()) return false;
  eventOutstanding_ = true;
  popsSinceEvent_ = 0;
  ++events_;
  return true;
}

void AdcFifo::ChangedLocked() {
  ++changes_;
  machine::NotifyAll(wake_);
}

machine::TimePoint AdcFifo::NextEventLocked(Clock::time_point now) const {
  const uint32_t rate = clock_.SampleRateHz();
  if (!ActiveLocked() || !(config_ & kConfigEventEnable) || eventOutstanding_ || faults_.fifoNeverReady || rate == 0)
    return machine::kNever;
  const uint64_t missing = Threshold() > level_ ? Threshold() - level_ : 0;
  // Rounded up, so the words are there when the thread looks.
  return now + std::chrono::nanoseconds((missing * 1'000'000'000ULL + rate - 1) / rate + 1);
}

void AdcFifo::EventLoop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const uint64_t seen = changes_;
    const auto now = Clock::now();
    FillLocked(now);
    if ((config_ & kConfigEventEnable) && ActiveLocked() && EventDueLocked()) {
      // Outside the lock: the EDMA reads this FIFO while it serves the event.
      lock.unlock();
      event_();
      lock.lock();
      continue;
    }
    machine::WaitUntil(wake_, lock, NextEventLocked(now), [&] { return stop_ || changes_ != seen; });
  }
}

}  // namespace sim
