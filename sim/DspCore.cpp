/*
 * Plays the DSP core by running one program model at a time on a thread of its own. DspInt starts
 * a halted core by reading a four-word signature from DSP memory and creating the model it names.
 * While the core runs, DspInt only counts a host interrupt and wakes the model. The model reaches
 * memory and the host through the ProgramContext overrides here, whose Wait and Pause return false
 * once a stop is asked. mutex_ guards the shared state and wake_, while controlMutex_ keeps a
 * reset and a start from interleaving.
 */
#include "sim/DspCore.h"

#include "platform/clock/MachineClock.h"
#include "sim/ProgramRegistry.h"

namespace sim {

DspCore::DspCore(DspBus& dsp, HostInterruptSink& host, const Faults& faults)
    : dsp_(dsp), host_(host), faults_(faults) {}

// Joins the model's thread before the members it uses are destroyed.
DspCore::~DspCore() { WarmReset(); }

// A program that resets its own DSP only stops: its thread ends when the
// program returns and is joined by the next start or the destructor.
void DspCore::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // The model's thread cannot join itself. It is marked halted and stop_ stays set, so its waits
    // return false and the thread ends when Run returns.
    if (OnModelThread()) {
      state_ = State::Halted;
      return;
    }
  }
  // Wakes a model blocked in Wait or Pause. The join happens outside mutex_, which those waits
  // need in order to return.
  machine::NotifyAll(wake_);
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  // The model is destroyed only after the join, so Run never uses a freed model.
  program_.reset();
  state_ = State::Halted;
  stop_ = false;
  pendingInterrupts_ = 0;
}

void DspCore::WarmReset() {
  std::lock_guard control(controlMutex_);
  Stop();
}

bool DspCore::OnModelThread() const { return thread_.get_id() == std::this_thread::get_id(); }

void DspCore::DspInt() {
  std::lock_guard control(controlMutex_);
  {
    std::lock_guard lock(mutex_);
    // A program that halted itself ignores DSPINTs raised on its own thread, since Stop could not
    // join it there.
    if (state_ == State::Halted && OnModelThread()) return;  // a halted core runs nothing
    if (state_ == State::Running) {
      ++pendingInterrupts_;
      ++interrupts_;
      machine::NotifyAll(wake_);
      return;
    }
  }
  // Joins the thread of any program that stopped itself and clears stop_ before the new start.
  Stop();  // a program that reset itself has ended by now
  uint32_t signature[4];
  for (uint32_t i = 0; i < 4; ++i) signature[i] = dsp_.Read(kProgramSignatureAddress + 4 * i, bus::Width::Word);
  std::lock_guard lock(mutex_);
  state_ = State::Running;
  ++starts_;
  started_ = machine::Clock::now();
  program_ = CreateProgramModel(signature, faults_);
  // With no model for the signature, the core is still Running but has no thread, so later DSPINTs
  // are only counted.
  if (program_) thread_ = machine::StartThread(machine::Role::Model, [this] { program_->Run(*this); });
}

DspCore::State DspCore::GetState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string DspCore::ProgramName() const {
  std::lock_guard lock(mutex_);
  return program_ ? program_->Name() : "";
}

uint64_t DspCore::Starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

uint64_t DspCore::HostInterrupts() const {
  std::lock_guard lock(mutex_);
  return interrupts_;
}

uint32_t DspCore::ReadWord(uint32_t address) { return dsp_.Read(address, bus::Width::Word); }
void DspCore::WriteWord(uint32_t address, uint32_t value) { dsp_.Write(address, bus::Width::Word, value); }
void DspCore::ReadWords(uint32_t address, uint32_t* words, size_t count) {
  dsp_.ReadBlock(address, words, 4 * count, false);
}
void DspCore::WriteWords(uint32_t address, const uint32_t* words, size_t count) {
  dsp_.WriteBlock(address, words, 4 * count, false);
}
uint16_t DspCore::Read16(uint32_t address) { return static_cast<uint16_t>(dsp_.Read(address, bus::Width::Half)); }
void DspCore::Write16(uint32_t address, uint16_t value) { dsp_.Write(address, bus::Width::Half, value); }
void DspCore::ReadBytes(uint32_t address, void* destination, size_t length) {
  dsp_.ReadBlock(address, destination, length, false);
}
void DspCore::WriteBytes(uint32_t address, const void* source, size_t length) {
  dsp_.WriteBlock(address, source, length, false);
}
void DspCore::RaiseHostInterrupt() { host_.RaiseHostInterrupt(); }

namespace {
// kForever does not fit the clock's nanoseconds: it is no deadline at all.
machine::TimePoint Deadline(std::chrono::microseconds timeout) {
  return timeout == ProgramContext::kForever ? machine::kNever : machine::After(timeout);
}
}  // namespace

bool DspCore::Wait(std::chrono::microseconds timeout) {
  std::unique_lock lock(mutex_);
  // Returns on a stop, a pending interrupt or the deadline. Interrupts stay pending for
  // TakeHostInterrupts, and false means a stop.
  machine::WaitUntil(wake_, lock, Deadline(timeout), [this] { return stop_ || pendingInterrupts_ > 0; });
  return !stop_;
}

bool DspCore::Pause(std::chrono::microseconds duration) {
  std::unique_lock lock(mutex_);
  // Interrupts do not cut this short; only a stop or the duration ends it.
  machine::WaitUntil(wake_, lock, Deadline(duration), [this] { return stop_; });
  return !stop_;
}

machine::TimePoint DspCore::Started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

uint32_t DspCore::TakeHostInterrupts() {
  std::lock_guard lock(mutex_);
  // Hands over the interrupts counted since the last take, while HostInterrupts keeps the running
  // total.
  const uint32_t n = pendingInterrupts_;
  pendingInterrupts_ = 0;
  return n;
}

}  // namespace sim
