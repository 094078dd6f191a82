#include "sim/McbspPort.h"

#include <iterator>
#include <mutex>

namespace sim {

const RegisterSpec McbspPort::kRegisterTable[] = {
    {0x00, "DRR", 0, kReadOnly, nullptr, nullptr},
    {0x04, "DXR", 0, kReadWrite, nullptr, nullptr},
    {kSpcr, "SPCR", 0, kReadWrite, &McbspPort::OnPinControl, nullptr},
    {0x0C, "RCR", 0, kReadWrite, nullptr, nullptr},
    {kXcr, "XCR", 0, kReadWrite, nullptr, nullptr},
    {kSrgr, "SRGR", 0x20000001, kReadWrite, nullptr, nullptr},
    {0x18, "MCR", 0, kReadWrite, nullptr, nullptr},
    {0x1C, "RCERE0", 0, kReadWrite, nullptr, nullptr},
    {0x20, "XCERE0", 0, kReadWrite, nullptr, nullptr},
    {kPcr, "PCR", 0, kReadWrite, &McbspPort::OnPinControl, nullptr},
};

McbspPort::McbspPort() : bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this, 0x40000) {}

bool McbspPort::Read(uint32_t offset, bus::Width width, uint32_t* value) { return bank_.Read(offset, width, value); }
bool McbspPort::Write(uint32_t offset, bus::Width width, uint32_t value) { return bank_.Write(offset, width, value); }

void McbspPort::Reset() {
  bank_.Reset();
  OnPinControl(this, 0);
}

// Pins are driven from PCR only in general-purpose mode; otherwise they keep
// the level they had (the listener sees no change).
void McbspPort::OnPinControl(void* self, uint32_t) {
  auto* port = static_cast<McbspPort*>(self);
  const uint32_t pcr = port->bank_.Value(kPcr);
  if (!(pcr & kPcrXioen) || (port->bank_.Value(kSpcr) & kSpcrXrst)) return;
  const uint32_t levels = pcr & (SerialPins::kClock | SerialPins::kFrame | SerialPins::kData);
  std::lock_guard lock(port->lock_);
  if (levels == port->levels_) return;
  port->levels_ = levels;
  port->history_.Record(levels);
  if (port->listener_) port->listener_->OnPins(levels);
}

PinHistory McbspPort::History() {
  std::lock_guard lock(lock_);
  return history_;
}

}  // namespace sim
