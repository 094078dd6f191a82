#include "sim/HostPort.h"

#include <array>

namespace sim {

namespace {
const std::array<RegisterSpec, 3> kHostPortRegisters{{
    {HostPort::kHsr, "HSR", 0, kWriteOneToClear, nullptr, nullptr},
    {HostPort::kHdcr, "HDCR", 0, kReadWrite, nullptr, nullptr},
    {HostPort::kDspp, "DSPP", 0, kReadWrite, nullptr, nullptr},
}};
}  // namespace

HostPort::HostPort(HostPortListener& listener) : listener_(listener), bank_(kHostPortRegisters, this, 16) {}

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

bool HostPort::Write(uint32_t offset, bus::Width width, uint32_t value) {
  if (!bank_.Write(offset, width, value)) return false;
  if (offset / 4 == kHsr / 4) OnHsr(this, value);
  if (offset / 4 == kHdcr / 4) OnHdcr(this, bank_.Value(kHdcr));
  if (offset / 4 == kDspp / 4) bank_.Set(kDspp, bank_.Value(kDspp) & 0x3FF);
  return true;
}

void HostPort::OnHsr(void* self, uint32_t) { static_cast<HostPort*>(self)->UpdateLine(); }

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
  lineIdle_.notify_all();
}

}  // namespace sim
