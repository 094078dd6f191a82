/*
 * Implements the DSP's PCI port on top of a RegisterBank whose table hooks RSTSRC, PCIMC and the
 * HDCR alias. A PCIMC write with a nonzero START code sets started_ and wakes the engine thread,
 * which moves one segment per loop with Move outside mutex_, logs it, clears START, flags MASTEROK
 * or MASTERABORT in PCIIS and optionally raises the host interrupt. busy_ and idle_ let Connect
 * wait until no segment is in flight before swapping the host. The destructor sets stop_ under the
 * lock and joins the engine.
 */
#include "sim/PciPort.h"

#include <iterator>

#include "platform/clock/MachineClock.h"

namespace sim {

// PCIIS is write-one-to-clear, so completion flags are cleared by writing them back; the HDCR
// alias forwards both reads and writes to the host port's own register.
const RegisterSpec PciPort::kRegisterTable[] = {
    {kRstsrc, "RSTSRC", 0, kReadWrite, &PciPort::OnRstsrc, nullptr},
    {0x04, "PMDCSR", 0, kReadWrite, nullptr, nullptr},
    {kPciis, "PCIIS", 0, kWriteOneToClear, nullptr, nullptr},
    {kPciien, "PCIIEN", 0, kReadWrite, nullptr, nullptr},
    {kDspma, "DSPMA", 0, kReadWrite, nullptr, nullptr},
    {kPcima, "PCIMA", 0, kReadWrite, nullptr, nullptr},
    {kPcimc, "PCIMC", 0, kReadWrite, &PciPort::OnPcimc, nullptr},
    {kHdcrAlias, "HDCR", 0, kReadWrite, &PciPort::OnHdcr, &PciPort::ReadHdcr},
};

// engine_ is declared last, so the thread starts only after the bank, mutex and condition
// variables it uses are constructed.
PciPort::PciPort(DspBus& dsp, HostPort& hostPort, bool raiseInterruptAfterMaster)
    : dsp_(dsp),
      hostPort_(hostPort),
      raiseInterrupt_(raiseInterruptAfterMaster),
      bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this),
      engine_(machine::StartThread(machine::Role::Model, [this] { Engine(); })) {}

PciPort::~PciPort() {
  {
    std::lock_guard lock(mutex_);
    // Setting stop_ under the lock means the engine cannot test its wait predicate, miss the flag
    // and then sleep for good.
    stop_ = true;
  }
  machine::NotifyAll(wake_);
  engine_.join();
}

void PciPort::Connect(bus::Host* host) {
  std::unique_lock lock(mutex_);
  // A segment in flight finishes before the host goes away.
  idle_.wait(lock, [this] { return !busy_; });
  host_ = host;
}

bool PciPort::Read(uint32_t offset, bus::Width width, uint32_t* value) { return bank_.Read(offset, width, value); }
bool PciPort::Write(uint32_t offset, bus::Width width, uint32_t value) { return bank_.Write(offset, width, value); }

void PciPort::Reset() { bank_.Reset(); }

// The DSP asks for the host interrupt through INTREQ; the bit acts once.
void PciPort::OnRstsrc(void* self, uint32_t value) {
  auto* port = static_cast<PciPort*>(self);
  // Clearing INTREQ makes the bit read back 0, so each write that carries it raises the host
  // interrupt once.
  port->bank_.ClearBits(kRstsrc, kRstsrcIntReq);
  if (value & kRstsrcIntReq) port->hostPort_.RaiseHostInterrupt();
}

void PciPort::OnPcimc(void* self, uint32_t value) {
  auto* port = static_cast<PciPort*>(self);
  // A START code of 0 asks for nothing; startSeen_ mirrors started_ so the engine's spin can see
  // it without the lock.
  if ((value & kPcimcStartMask) == 0) return;
  {
    std::lock_guard lock(port->mutex_);
    port->started_ = true;
    port->startSeen_.store(true, std::memory_order_release);
  }
  machine::NotifyAll(port->wake_);
}

void PciPort::OnHdcr(void* self, uint32_t value) {
  static_cast<PciPort*>(self)->hostPort_.Write(HostPort::kHdcr, bus::Width::Word, value);
}

uint32_t PciPort::ReadHdcr(void* self, uint32_t) {
  return static_cast<PciPort*>(self)->hostPort_.Registers().Value(HostPort::kHdcr);
}

void PciPort::Engine() {
  std::unique_lock lock(mutex_);
  for (;;) {
    AwaitStart(lock);
    if (stop_) return;
    // started_ is cleared before the move, so a START written during this segment is kept for the
    // next loop.
    started_ = false;
    startSeen_.store(false, std::memory_order_relaxed);
    busy_ = true;
    // Move runs without mutex_, so OnPcimc and Segments are not held up for the length of a
    // transfer.
    lock.unlock();
    const MasterSegment segment = Move();
    lock.lock();
    segments_.push_back(segment);
    // Only the newest kSegmentLogDepth (1024) segments are kept; the oldest goes first.
    if (segments_.size() > kSegmentLogDepth) segments_.pop_front();
    busy_ = false;
    idle_.notify_all();
    lock.unlock();
    // Done: START back to idle, then the completion the DSP reports to the host.
    bank_.ClearBits(kPcimc, kPcimcStartMask);
    bank_.SetBits(kPciis, segment.completed ? kPciisMasterOk : kPciisMasterAbort);
    if (raiseInterrupt_) hostPort_.RaiseHostInterrupt();
    lock.lock();
  }
}

// The driver starts the next segment within microseconds of the last one's
// interrupt: the engine looks for it before it sleeps.
void PciPort::AwaitStart(std::unique_lock<std::mutex>& lock) {
  // Checked under the lock, then a brief spin on the atomic, then a re-check and a real wait;
  // OnPcimc sets both flags under the lock before notifying, so no start is lost between the
  // stages.
  const auto due = [this] { return stop_ || started_; };
  if (due()) return;
  lock.unlock();
  look_.Look([this] { return startSeen_.load(std::memory_order_acquire); });
  lock.lock();
  if (due()) return;
  machine::WaitUntil(wake_, lock, machine::kNever, due);
}

MasterSegment PciPort::Move() {
  const uint32_t dspma = bank_.Value(kDspma);
  const uint32_t pcimc = bank_.Value(kPcimc);
  // The DSP address is word-aligned by dropping its low two bits; for example PCIMC 0x01000001
  // gives 256 bytes with START 1.
  MasterSegment s{dspma & ~3u,        bank_.Value(kPcima), pcimc >> kPcimcCountShift, pcimc & kPcimcStartMask,
                  (dspma & kDspmaFixed) != 0, false};
  bus::Host* host;
  {
    std::lock_guard lock(mutex_);
    host = host_;
  }
  // With no host connected the segment returns with completed false, so the engine flags
  // MASTERABORT.
  if (!host) return s;
  // The DSP side is read or written straight into the host's memory: the
  // engine keeps no copy of its own.
  struct Access {
    DspBus& dsp;
    const MasterSegment& segment;
  } access{dsp_, s};
  // START 1 copies DSP memory into host memory; any other nonzero code copies host memory into the
  // DSP. The lambdas capture nothing and reach the DSP through the context pointer, and access
  // lives only for the MasterAccess call.
  const bus::Host::Move move = s.start == kStartToPci
                                   ? [](unsigned char* memory, size_t length, void* context) {
                                       const auto& a = *static_cast<Access*>(context);
                                       a.dsp.ReadBlock(a.segment.dspAddress, memory, length, a.segment.fixed);
                                     }
                                   : [](unsigned char* memory, size_t length, void* context) {
                                       const auto& a = *static_cast<Access*>(context);
                                       a.dsp.WriteBlock(a.segment.dspAddress, memory, length, a.segment.fixed);
                                     };
  s.completed = host->MasterAccess(s.busAddress, s.bytes, move, &access);
  return s;
}

std::vector<MasterSegment> PciPort::Segments() const {
  std::lock_guard lock(mutex_);
  return {segments_.begin(), segments_.end()};
}

}  // namespace sim
