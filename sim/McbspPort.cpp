#include "sim/McbspPort.h"

#include <iterator>
#include <mutex>

namespace sim {

const RegisterSpec McbspPort::kRegisterTable[] = {
    {0x00, "DRR", 0, kReadOnly, nullptr, nullptr},
    {0x04, "DXR", 0, kReadWrite, nullptr, nullptr},
    {kSpcr, "SPCR", 0, kReadWrite, &McbspPort::OnSpcr, nullptr},
    {0x0C, "RCR", 0, kReadWrite, nullptr, nullptr},
    {kXcr, "XCR", 0, kReadWrite, nullptr, nullptr},
    {kSrgr, "SRGR", 0x20000001, kReadWrite, nullptr, nullptr},
    {0x18, "MCR", 0, kReadWrite, nullptr, nullptr},
    {0x1C, "RCERE0", 0, kReadWrite, nullptr, nullptr},
    {0x20, "XCERE0", 0, kReadWrite, nullptr, nullptr},
    {kPcr, "PCR", 0, kOwnerSerialised, nullptr, nullptr},  // pins driven by Write itself
};

McbspPort::McbspPort()
    : bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this), pcrSlot_(bank_.SlotOf(kPcr)) {}

bool McbspPort::Read(uint32_t offset, bus::Width width, uint32_t* value) { return bank_.Read(offset, width, value); }
// PCR writes run under the pin lock, so the pins change in write order. They
// drive the pins here rather than through a bank hook: this is the path of
// every bit of an FPGA image.
bool McbspPort::Write(uint32_t offset, bus::Width width, uint32_t value) {
  if ((offset & ~3u) != kPcr) return bank_.Write(offset, width, value);
  std::lock_guard lock(lock_);
  if (offset == kPcr && width == bus::Width::Word) {
    bank_.WriteOwned(pcrSlot_, value);
    DrivePins(value);
  } else {  // a byte or half of it
    bank_.Write(offset, width, value);
    DrivePins(bank_.Value(kPcr));
  }
  return true;
}

void McbspPort::Reset() {
  std::lock_guard lock(lock_);
  bank_.Reset();
  transmitterReset_ = !(bank_.Value(kSpcr) & kSpcrXrst);
  DrivePins(bank_.Value(kPcr));
}

void McbspPort::OnSpcr(void* self, uint32_t value) {
  auto* port = static_cast<McbspPort*>(self);
  std::lock_guard lock(port->lock_);
  port->transmitterReset_ = !(value & kSpcrXrst);
  port->DrivePins(port->bank_.Value(kPcr));
}

// Pins are driven from PCR only in general-purpose mode; otherwise they keep
// the level they had (the listener sees no change). Called with the pin lock held.
void McbspPort::DrivePins(uint32_t pcr) {
  if (!(pcr & kPcrXioen) || !transmitterReset_) return;
  const uint32_t levels = pcr & (SerialPins::kClock | SerialPins::kFrame | SerialPins::kData);
  if (levels == levels_) return;
  levels_ = levels;
  history_.Record(levels);
  if (listener_) listener_->OnPins(levels);
}

PinHistory McbspPort::History() {
  std::lock_guard lock(lock_);
  return history_;
}

}  // namespace sim
