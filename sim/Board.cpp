/*
 * Builds one board: it creates the memories and devices, wires the serial and GPIO listeners,
 * fills the decoder's part table, and sets up PCI configuration space. Host accesses arrive per
 * BAR. Resolve maps BAR0 to a window at the host port's page base and BAR1 to the register space
 * from kRegistersBase, and checks that the whole access fits. BAR2 reaches the 16-byte host port
 * directly. Configuration writes keep read-only bits by masking under configMutex_, and the
 * destructor stops the model threads in a fixed order.
 */
#include "sim/Board.h"

namespace sim {

namespace {
using enum PeripheralBlock;
constexpr size_t Slot(PeripheralBlock base) {
  // kMcbsp0Base gives (0x018C0000 - 0x01800000) >> 18 = 3; kPciPortBase gives 16.
  return (static_cast<uint32_t>(base) - AddressDecoder::kRegistersBase) >> AddressDecoder::kPeripheralShift;
}

// Only these command bits take a write; the status half is kept by ConfigWrite.
constexpr uint32_t kCommandWritable = 0x0147;  // I/O, memory, master, parity, SERR
constexpr uint32_t kStatusDevselMedium = 0x0200;
constexpr uint32_t kInterruptPinA = 1;
uint32_t AllOnes(bus::Width width) {
  return width == bus::Width::Word ? ~0u : (1u << (8 * static_cast<unsigned>(width))) - 1;
}
}  // namespace

Board::Board(const BoardConfig& config) : config_(config) {
  const Faults& faults = config_.faults;
  internal_ = std::make_unique<RamRegion>(0, kInternalMemorySize, faults.internalBadWords);
  sdram_ = std::make_unique<RamRegion>(kSdramBase, kSdramSize, faults.sdramBadWords);
  signals_ = std::make_unique<SignalSource>(config_.signals);
  hostPort_ = std::make_unique<HostPort>(static_cast<HostPortListener&>(*this));
  emifA_ = std::make_unique<Emif>();
  emifB_ = std::make_unique<Emif>();
  gpio_ = std::make_unique<Gpio>();
  for (auto& port : mcbsp_) port = std::make_unique<McbspPort>();
  configurator_ = std::make_unique<FpgaConfigurator>(faults, config_.fpgaLoaded);
  clockSynth_ = std::make_unique<ClockSynth>();
  // decoder_ is already constructed because it is declared ahead of these members, but it routes
  // nothing until Attach at the end of this constructor.
  edma_ = std::make_unique<EdmaController>(decoder_, faults.edmaNeverCompletes);
  // The callback reaches edma_ through this, so the FIFO is shut down before edma_ goes in the
  // destructor.
  fifo_ = std::make_unique<AdcFifo>(*signals_, *clockSynth_, faults, [this] { edma_->RaiseEvent(5); });
  fpga1_ = std::make_unique<Fpga1>(*configurator_, *fifo_);
  mezzanine_ = std::make_unique<Mezzanine>(config_, *signals_, *clockSynth_);
  pciPort_ = std::make_unique<PciPort>(decoder_, *hostPort_, !faults.dspNoHostInterrupt);
  core_ = std::make_unique<DspCore>(decoder_, *hostPort_, faults);

  // The wiring: FPGA configuration port on McBSP0, synthesiser on McBSP1 and
  // GP8, FPGA status and done lines into GP1 and GP3.
  mcbsp_[0]->SetListener(configurator_.get());
  mcbsp_[1]->SetListener(clockSynth_.get());
  gpio_->SetInputSource([this] { return configurator_->PinLevels(); });
  gpio_->SetOutputListener([this](uint32_t outputs) { clockSynth_->OnGpio(outputs); });

  // Slots left empty stay null, and reads from them return all ones.
  DecoderParts parts;
  parts.internal = internal_.get();
  parts.sdram = sdram_.get();
  parts.emifA = emifA_.get();
  parts.peripherals[Slot(kEmifABase)] = emifA_.get();
  parts.peripherals[Slot(kMcbsp0Base)] = mcbsp_[0].get();
  parts.peripherals[Slot(kMcbsp1Base)] = mcbsp_[1].get();
  parts.peripherals[Slot(kEdmaBase)] = edma_.get();
  parts.peripherals[Slot(kMcbsp2Base)] = mcbsp_[2].get();
  parts.peripherals[Slot(kEmifBBase)] = emifB_.get();
  parts.peripherals[Slot(kGpioBase)] = gpio_.get();
  parts.peripherals[Slot(kPciPortBase)] = pciPort_.get();
  parts.fpga1 = fpga1_.get();
  parts.mezzanine = mezzanine_.get();
  parts.fifo = fifo_.get();
  parts.configurator = configurator_.get();
  parts.stuckLine = faults.emifbStuckLine;
  decoder_.Attach(parts);

  // Device ID in the upper half, vendor ID in the lower half.
  configSpace_[bus::config::kVendorDevice / 4] = uint32_t(config_.device) << 16 | config_.vendor;
  configSpace_[bus::config::kCommandStatus / 4] = kStatusDevselMedium << 16;
  // The low byte, the revision, comes from the configuration value.
  configSpace_[bus::config::kClassRevision / 4] = kClassCode << 8 | (config_.configuration & 0xFF);
  // BAR2 starts with the port bit set, and ConfigWrite keeps it set.
  configSpace_[bus::config::kBar0 / 4 + 2] = bus::config::kBarPortBit;
  // Interrupt pin INTA sits in byte 1; byte 0, the line, is the only byte a write changes.
  configSpace_[bus::config::kInterrupt / 4] = kInterruptPinA << 8;
}

// Model threads stop in an order in which none of them can reach a part that
// is already gone: the program, the master, the FIFO's events, then the EDMA.
Board::~Board() {
  // The remaining members are destroyed after this body, in reverse declaration order.
  core_.reset();
  pciPort_.reset();
  fifo_->Shutdown();
  edma_.reset();
}

void Board::Connect(bus::Host* host) {
  pciPort_->Connect(host);
  hostPort_->Connect(host);
}

uint32_t Board::BarMask(unsigned bar) const {
  switch (bar) {
    // The masks give BAR sizing: writing all ones to BAR0 reads back 0xFFC00000, a 4 MB window;
    // BAR2 reads back 0xFFFFFFF0 plus the port bit.
    case 0: return ~(kMemoryWindowSize - 1);
    case 1: return ~(kRegisterSpaceSize - 1);
    case 2: return ~(kPortSize - 1) | bus::config::kBarPortBit;
    default: return 0;  // not implemented: reads 0, takes no address
  }
}

uint32_t Board::ConfigRead(uint32_t offset) {
  // Offsets past the header read 0 and ignore writes.
  if (offset >= bus::config::kHeaderSize) return 0;
  std::lock_guard lock(configMutex_);
  return configSpace_[offset / 4];
}

void Board::ConfigWrite(uint32_t offset, uint32_t value) {
  if (offset >= bus::config::kHeaderSize) return;
  std::lock_guard lock(configMutex_);
  uint32_t& reg = configSpace_[offset / 4];
  if (offset / 4 == bus::config::kCommandStatus / 4) {
    // The status half is read-only; the command half takes only the kCommandWritable bits.
    reg = (reg & 0xFFFF0000) | (value & kCommandWritable);
  } else if (offset >= bus::config::kBar0 && offset < bus::config::kBar0 + 4 * bus::config::kBarCount) {
    const unsigned bar = (offset - bus::config::kBar0) / 4;
    const uint32_t mask = BarMask(bar);
    reg = (value & mask) | (bar == 2 ? bus::config::kBarPortBit : 0);
    if (mask == 0) reg = 0;
  } else if (offset / 4 == bus::config::kInterrupt / 4) {
    reg = (reg & 0xFFFFFF00) | (value & 0xFF);
  }
}

bool Board::Resolve(unsigned bar, uint64_t offset, size_t length, uint32_t* address) const {
  switch (bar) {
    case 0:
      // Offset plus length must stay inside the window: a 4-byte access at 0x3FFFFE fails. The
      // target moves whenever the host port's page base changes.
      if (offset + length > kMemoryWindowSize) return false;
      *address = hostPort_->PageBase() + static_cast<uint32_t>(offset);
      return true;
    case 1:
      if (offset + length > kRegisterSpaceSize) return false;
      *address = AddressDecoder::kRegistersBase + static_cast<uint32_t>(offset);
      return true;
    default:
      return false;
  }
}

uint32_t Board::Read(unsigned bar, uint64_t offset, bus::Width width) {
  uint32_t value = 0;
  // Port offsets past kPortSize, and reads the port refuses, return all ones.
  if (bar == 2)
    return offset < kPortSize && hostPort_->Read(static_cast<uint32_t>(offset), width, &value) ? value : AllOnes(width);
  uint32_t address = 0;
  // An offset outside a BAR, or any other BAR, reads all ones.
  return Resolve(bar, offset, static_cast<size_t>(width), &address) ? decoder_.Read(address, width) : AllOnes(width);
}

void Board::Write(unsigned bar, uint64_t offset, bus::Width width, uint32_t value) {
  // Everything except BAR1 leaves here, so the register path stays short.
  if (bar != 1) return WriteMemoryOrPort(bar, offset, width, value);
  // Every register write of the host comes this way: kept to a few instructions.
  if (offset + static_cast<size_t>(width) <= kRegisterSpaceSize)
    decoder_.WriteRegister(static_cast<uint32_t>(offset), width, value);
}

void Board::WriteMemoryOrPort(unsigned bar, uint64_t offset, bus::Width width, uint32_t value) {
  if (bar == 2) {
    // Port writes beyond kPortSize are dropped.
    if (offset < kPortSize) hostPort_->Write(static_cast<uint32_t>(offset), width, value);
    return;
  }
  uint32_t address = 0;
  if (Resolve(bar, offset, static_cast<size_t>(width), &address)) decoder_.Write(address, width, value);
}

void Board::ReadBlock(unsigned bar, uint64_t offset, void* destination, size_t length) {
  uint32_t address = 0;
  // BAR2 and ranges Resolve refuses fall back to bus::Function's block transfer.
  if (bar != 2 && Resolve(bar, offset, length, &address)) return decoder_.ReadBlock(address, destination, length, false);
  bus::Function::ReadBlock(bar, offset, destination, length);
}

void Board::WriteBlock(unsigned bar, uint64_t offset, const void* source, size_t length) {
  uint32_t address = 0;
  if (bar != 2 && Resolve(bar, offset, length, &address)) return decoder_.WriteBlock(address, source, length, false);
  bus::Function::WriteBlock(bar, offset, source, length);
}

// Warm reset stops the core and returns the DSP's peripherals to their reset
// state; the PCI port and the host port keep theirs, and the board's own
// devices (FPGAs, synthesiser, memories) are not touched.
void Board::OnWarmReset() {
  // The core stops before the peripherals it drives are reset.
  core_->WarmReset();
  edma_->Reset();
  gpio_->Reset();
  for (auto& port : mcbsp_) port->Reset();
  emifA_->Reset();
  emifB_->Reset();
}

void Board::OnDspInt() { core_->DspInt(); }

}  // namespace sim
