#pragma once
// A small PCI function for exercising the platform: BAR0 is 64 KB of memory,
// BAR1 a 16-byte port block whose word 0 is the interrupt status (bit 0 drives
// the line; writing 1 clears it) and whose word 4 raises the interrupt.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/bus/PciBus.h"

namespace testing_support {

class TestFunction : public bus::Function {
 public:
  static constexpr uint32_t kVendorDevice = 0x5678'1234;
  static constexpr uint32_t kMemorySize = 64 * 1024;
  static constexpr uint32_t kPortSize = 16;

  explicit TestFunction(uint32_t vendorDevice = kVendorDevice) : vendorDevice_(vendorDevice), memory_(kMemorySize) {}

  void Connect(bus::Host* host) override { host_ = host; }

  uint32_t ConfigRead(uint32_t offset) override {
    switch (offset) {
      case bus::config::kVendorDevice: return vendorDevice_;
      case bus::config::kClassRevision: return 0x11800007;  // revision 7
      case bus::config::kBar0: return bars_[0];
      case bus::config::kBar0 + 4: return bars_[1];
      case bus::config::kInterrupt: return interrupt_;
      case bus::config::kCommandStatus: return command_;
      default: return 0;
    }
  }

  void ConfigWrite(uint32_t offset, uint32_t value) override {
    // Sizing reads back the size mask; otherwise the address is kept as written,
    // so tests can place a BAR off its natural alignment.
    if (offset == bus::config::kBar0) bars_[0] = value == ~0u ? ~(kMemorySize - 1) : value & ~0xFu;
    if (offset == bus::config::kBar0 + 4) bars_[1] = (value == ~0u ? ~(kPortSize - 1) : value & ~0x3u) | 1;
    if (offset == bus::config::kInterrupt) interrupt_ = (interrupt_ & ~0xFFu) | (value & 0xFF);
    if (offset == bus::config::kCommandStatus) command_ = value & 0xFFFF;
  }

  uint32_t Read(unsigned bar, uint64_t offset, bus::Width width) override {
    reads.fetch_add(1, std::memory_order_relaxed);
    if (bar == 1) return offset == 0 ? status_.load() : 0;
    uint32_t value = 0;
    std::memcpy(&value, &memory_[offset], static_cast<size_t>(width));
    return value;
  }

  void Write(unsigned bar, uint64_t offset, bus::Width width, uint32_t value) override {
    writes.fetch_add(1, std::memory_order_relaxed);
    if (bar == 1) {
      if (offset == 0 && (value & 1)) SetStatus(false);
      if (offset == 4) SetStatus(true);
      return;
    }
    std::memcpy(&memory_[offset], &value, static_cast<size_t>(width));
  }

  // Raises the interrupt as the device would.
  void RaiseInterrupt() { SetStatus(true); }
  bool InterruptPending() const { return status_.load() & 1; }
  uint32_t Word(size_t offset) const {
    uint32_t value;
    std::memcpy(&value, &memory_[offset], 4);
    return value;
  }
  bus::Host* host() const { return host_; }

  std::atomic<uint64_t> reads{0};
  std::atomic<uint64_t> writes{0};

 private:
  void SetStatus(bool pending) {
    std::lock_guard guard(lock_);
    status_ = pending ? 1 : 0;
    if (host_) host_->SetInterruptLine(pending);
  }

  const uint32_t vendorDevice_;
  std::vector<unsigned char> memory_;
  uint32_t bars_[2] = {0, 1};
  uint32_t interrupt_ = 0x0100;  // pin INTA
  uint32_t command_ = 0;
  std::atomic<uint32_t> status_{0};
  std::mutex lock_;
  bus::Host* host_ = nullptr;
};

}  // namespace testing_support
