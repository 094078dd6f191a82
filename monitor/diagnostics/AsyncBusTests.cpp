#include "monitor/diagnostics/AsyncBusTests.h"

#include <cstddef>

#include "common/BoardMap.h"
#include "mezzlib/vornex.h"
#include "monitor/core/CBoardDevice.h"
#include "platform/io/kestrel_io.h"

namespace monitor {

namespace {

// A 16-bit register pair of an FPGA: the register under test, and the one
// that takes the complement.
struct FpgaRegisters {
  uint32_t tested;
  uint32_t other;
};
constexpr FpgaRegisters kFpga1{boardmap::fpga1::Address(boardmap::fpga1::kTest),
                              boardmap::fpga1::Address(boardmap::fpga1::kControl)};
constexpr FpgaRegisters kFpga2{boardmap::fpga2::Address(boardmap::fpga2::kTest),
                              boardmap::fpga2::Address(boardmap::fpga2::kIdentification)};

class FpgaBusTest final : public BusWordTest {
 public:
  FpgaBusTest(CBoardDevice& device, FpgaRegisters registers) : device_(device), registers_(registers) {}
  uint32_t WindowBase() const override { return boardmap::kEmifbCe0Base; }
  uint32_t Access(uint32_t j) override {
    volatile void* tested = Register(registers_.tested);
    kio_write16(tested, static_cast<uint16_t>(j));
    kio_write16(Register(registers_.other), static_cast<uint16_t>(~j));
    return kio_read16(tested);
  }

 private:
  volatile void* Register(uint32_t dspAddress) const {
    return device_.HostAddress(dspAddress, 2);
  }
  CBoardDevice& device_;
  FpgaRegisters registers_;
};

class Isl5216BusTest final : public BusWordTest {
 public:
  static constexpr uint32_t kTested = 0x0001, kGlobal = 0xF801;
  Isl5216BusTest(CBoardDevice& device, uint32_t chip) : device_(device), chip_(static_cast<int32_t>(chip)) {}
  uint32_t WindowBase() const override { return boardmap::kEmifbCe0Base; }
  uint32_t Access(uint32_t j) override {
    device_.DeviceWrite(chip_, kTested, j);
    device_.DeviceWrite(chip_, kGlobal, ~j);
    // A read that fails leaves v as it was: it starts as a value that can
    // never pass for the word.
    uint32_t v = ~j;
    device_.DeviceRead(chip_, kTested, &v);
    return v & 0xFFFF;
  }
  // The test leaves its two registers scribbled on: the library's stored
  // configuration goes back into the chips, so the pages and chips agree.
  void Finish() override {
    auto config = std::make_unique<ModuleConfig>();
    config->size = VORNEX_MODULE_CONFIG_SIZE;
    if (device_.ConfigSave(config.get()) == 0) device_.ConfigLoad(config.get());
  }

 private:
  CBoardDevice& device_;
  int32_t chip_;
};

}  // namespace

AsyncBusKind AsyncBusKindOf(uint32_t mode) {
  if (mode <= 2) return AsyncBusKind::Fpga1;
  if (mode <= 4) return AsyncBusKind::Fpga2;
  return AsyncBusKind::Isl5216;
}

uint32_t AsyncChipOf(uint32_t mode) { return mode >= 5 ? (mode - 5) / 2 : 0; }

std::unique_ptr<BusWordTest> MakeAsyncBusTest(CBoardDevice& device, uint32_t mode) {
  if (mode == 0 || mode > 12) return nullptr;
  switch (AsyncBusKindOf(mode)) {
    case AsyncBusKind::Fpga1: return std::make_unique<FpgaBusTest>(device, kFpga1);
    case AsyncBusKind::Fpga2: return std::make_unique<FpgaBusTest>(device, kFpga2);
    case AsyncBusKind::Isl5216: return std::make_unique<Isl5216BusTest>(device, AsyncChipOf(mode));
  }
  return nullptr;
}

}  // namespace monitor
