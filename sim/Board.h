#pragma once
// One KESTREL-1 on the simulated PCI bus: the PCI function (configuration
// space, three BARs, INTA following HSR bit 0) in front of the DSP's address
// space and the devices wired to it.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/bus/PciBus.h"
#include "sim/AdcFifo.h"
#include "sim/AddressDecoder.h"
#include "sim/ClockSynth.h"
#include "sim/DspCore.h"
#include "sim/EdmaController.h"
#include "sim/Emif.h"
#include "sim/Fpga1.h"
#include "sim/FpgaConfigurator.h"
#include "sim/Gpio.h"
#include "sim/HostPort.h"
#include "sim/McbspPort.h"
#include "sim/Mezzanine.h"
#include "sim/PciPort.h"
#include "sim/RamRegion.h"
#include "sim/SignalSource.h"
#include "sim/SimConfig.h"

namespace sim {

class Board final : public bus::Function, private HostPortListener {
 public:
  static constexpr uint32_t kMemoryWindowSize = 0x400000, kRegisterSpaceSize = 0x800000, kPortSize = 16;
  static constexpr uint32_t kInternalMemorySize = 0x100000, kSdramBase = 0x80000000, kSdramSize = 0x08000000;
  static constexpr uint32_t kClassCode = 0x118000;  // signal processing controller, other

  explicit Board(const BoardConfig& config);
  ~Board() override;

  void Connect(bus::Host* host) override;
  uint32_t ConfigRead(uint32_t offset) override;
  void ConfigWrite(uint32_t offset, uint32_t value) override;
  uint32_t Read(unsigned bar, uint64_t offset, bus::Width width) override;
  void Write(unsigned bar, uint64_t offset, bus::Width width, uint32_t value) override;
  void ReadBlock(unsigned bar, uint64_t offset, void* destination, size_t length) override;
  void WriteBlock(unsigned bar, uint64_t offset, const void* source, size_t length) override;

  // The parts, for the inspection interface.
  DspBus& GetDspBus() { return decoder_; }  // DSP memory as the DSP itself sees it
  HostPort& GetHostPort() { return *hostPort_; }
  PciPort& GetPciPort() { return *pciPort_; }
  EdmaController& GetEdma() { return *edma_; }
  Gpio& GetGpio() { return *gpio_; }
  McbspPort& GetMcbsp(unsigned n) { return *mcbsp_.at(n); }
  Emif& GetEmifA() { return *emifA_; }
  Emif& GetEmifB() { return *emifB_; }
  FpgaConfigurator& GetFpgaConfigurator() { return *configurator_; }
  ClockSynth& GetClockSynth() { return *clockSynth_; }
  AdcFifo& GetFifo() { return *fifo_; }
  Fpga1& GetFpga1() { return *fpga1_; }
  Mezzanine& GetMezzanine() { return *mezzanine_; }
  DspCore& GetDspCore() { return *core_; }
  RamRegion& GetSdram() { return *sdram_; }

 private:
  void OnWarmReset() override;
  void OnDspInt() override;
  // The DSP address a BAR offset reaches, or false for nothing.
  bool Resolve(unsigned bar, uint64_t offset, size_t length, uint32_t* address) const;
  // Out of line, so that Write's register path saves no registers.
  [[gnu::noinline]] void WriteMemoryOrPort(unsigned bar, uint64_t offset, bus::Width width, uint32_t value);
  uint32_t BarMask(unsigned bar) const;

  const BoardConfig config_;
  AddressDecoder decoder_;  // first: every model thread below reaches memory through it
  std::unique_ptr<RamRegion> internal_, sdram_;
  std::unique_ptr<SignalSource> signals_;
  std::unique_ptr<HostPort> hostPort_;
  std::unique_ptr<Emif> emifA_, emifB_;
  std::unique_ptr<Gpio> gpio_;
  std::array<std::unique_ptr<McbspPort>, 3> mcbsp_;
  std::unique_ptr<FpgaConfigurator> configurator_;
  std::unique_ptr<ClockSynth> clockSynth_;
  std::unique_ptr<EdmaController> edma_;
  std::unique_ptr<AdcFifo> fifo_;
  std::unique_ptr<Fpga1> fpga1_;
  std::unique_ptr<Mezzanine> mezzanine_;
  std::unique_ptr<PciPort> pciPort_;
  std::unique_ptr<DspCore> core_;

  std::mutex configMutex_;
  std::array<uint32_t, bus::config::kHeaderSize / 4> configSpace_{};
};

}  // namespace sim
