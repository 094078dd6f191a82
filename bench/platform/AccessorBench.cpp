// The device-memory accessor path: 32-bit writes through a process view of a
// device register, the path every FPGA configuration bit takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/io/DeviceMemory.h"
#include "platform/kernel/Memory.h"
#include "platform/kernel/Pnp.h"

namespace {

// A 4 KB register page that keeps the last value written: the cheapest device
// there can be, so the figure is the accessor's own cost.
class RegisterPage final : public bus::Function {
 public:
  void Connect(bus::Host*) override {}
  uint32_t ConfigRead(uint32_t offset) override {
    if (offset == bus::config::kVendorDevice) return 0x00011234;
    if (offset == bus::config::kBar0) return bar_;
    return 0;
  }
  void ConfigWrite(uint32_t offset, uint32_t value) override {
    if (offset == bus::config::kBar0) bar_ = value == ~0u ? ~0xFFFu : value & ~0xFFFu;
  }
  uint32_t Read(unsigned, uint64_t, bus::Width) override { return last_; }
  void Write(unsigned, uint64_t, bus::Width, uint32_t value) override { last_ = value; }
  uint32_t last_ = 0;

 private:
  uint32_t bar_ = 0;
};

struct Setup {
  RegisterPage page;
  void* view = nullptr;
  Setup() {
    kernel::BootOptions options;
    options.functions = {{&page, {}}};
    options.driverModule = "";
    std::string error;
    kernel::Boot(options, &error);
    kernel::Handle handle = 0;
    kernel::OpenSection(kernel::kPhysicalMemorySectionName, true, &handle);
    std::shared_ptr<kernel::Section> section;
    kernel::ReferenceObjectByHandle(kernel::SystemProcess(), handle, &section);
    kernel::MapViewOfSection(*section, kernel::CurrentProcess(), kernel::SlotBar(0, 0).address, 4096, &view);
  }
};

void BM_Write32ThroughProcessView(benchmark::State& state) {
  static Setup* setup = new Setup;
  auto* reg = static_cast<char*>(setup->view) + 0x24;
  uint32_t value = 0;
  for (auto _ : state) io::Write32(reg, ++value);
  benchmark::DoNotOptimize(setup->page.last_);
  state.SetItemsProcessed(state.iterations());
  state.counters["writes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Write32ThroughProcessView);

}  // namespace
