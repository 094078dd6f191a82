#include "sim/HostPort.h"

#include <iterator>

namespace sim {

const RegisterSpec HostPort::kRegisterTable[] = {
    {kHsr, "HSR", 0, kWriteOneToClear, &HostPort::OnHsr, nullptr},
    {kHdcr, "HDCR", 0, kReadWrite, &HostPort::OnHdcr, nullptr},
    {kDspp, "DSPP", 0, kReadWrite, &HostPort::OnDspp, nullptr},
};

HostPort::HostPort(HostPortListener& listener)
    : listener_(listener), bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this) {}

void HostPort::Connect(bus::Host* host) {
  std::unique_lock lock(lineMutex_);
  lineIdle_.wait(lock, [this] { return !notifying_; });
  host_ = host;
  reported_ = false;
  if (host_) {
    lock.unlock();
    UpdateLine();
  }
}

bool HostPort::Read(uint32_t offset, bus::Width width, uint32_t* value) { return bank_.Read(offset, width, value); }
bool HostPort::Write(uint32_t offset, bus::Width width, uint32_t value) { return bank_.Write(offset, width, value); }

void HostPort::OnHsr(void* self, uint32_t) { static_cast<HostPort*>(self)->UpdateLine(); }

// The page register has ten bits: 1024 pages of 4 MB.
void HostPort::OnDspp(void* self, uint32_t value) { static_cast<HostPort*>(self)->bank_.Set(kDspp, value & kDsppPageMask); }

void HostPort::OnHdcr(void* self, uint32_t value) {
  auto* port = static_cast<HostPort*>(self);
  // Both control bits act once and read back as 0.
  port->bank_.ClearBits(kHdcr, kHdcrWarmReset | kHdcrDspInt);
  if (value & kHdcrWarmReset) port->listener_.OnWarmReset();
  if (value & kHdcrDspInt) port->listener_.OnDspInt();
}

void HostPort::RaiseHostInterrupt() {
  bank_.SetBits(kHsr, kHsrIntSrc);
  UpdateLine();
}

bool HostPort::LineAsserted() const { return (bank_.Value(kHsr) & kHsrIntSrc) != 0; }

// The host hears every level change in order, and by the time a register
// access returns the host has the level that access produced. No lock is held
// across the call into the host: one thread reports at a time, the others wait
// for it; a call from inside the host's own handler on the reporting thread
// returns at once, and the reporting loop picks its change up.
void HostPort::UpdateLine() {
  std::unique_lock lock(lineMutex_);
  if (notifying_ && notifier_ == std::this_thread::get_id()) return;
  lineIdle_.wait(lock, [this] { return !notifying_; });
  notifying_ = true;
  notifier_ = std::this_thread::get_id();
  while (host_ && reported_ != LineAsserted()) {
    reported_ = !reported_;
    const bool level = reported_;
    bus::Host* host = host_;
    lock.unlock();
    host->SetInterruptLine(level);
    lock.lock();
  }
  notifying_ = false;
  // A reporter waiting its turn (the ISR's acknowledgement) would otherwise
  // wake only to block on the lock.
  lock.unlock();
  lineIdle_.notify_all();
}

}  // namespace sim
