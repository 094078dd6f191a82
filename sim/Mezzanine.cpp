/*
 * Models the module behind the FPGA2 window as a RegisterBank whose hooks forward to up to four
 * Isl5216 chips, a DdcFifo and a per-channel data port. Chip registers are reached indirectly. The
 * host loads the two data halves, and a write to a chip's write-address register sends the
 * combined word to that chip. A write to the read-address register fetches the chip's value back
 * into the halves. The release bit in the control register gates chip access, and clearing it
 * resets the chips and restarts the FIFO. One mutex serialises every path into the chips and the
 * FIFO.
 */
#include "sim/Mezzanine.h"

#include <iterator>

namespace sim {

namespace {
// Each chip owns eight consecutive register slots from kChipBase, and four of them are used.
// Chip(1, 2), the write-address register, is kChipBase + 10 passed through Offset.
constexpr uint32_t Chip(unsigned k, unsigned reg) { return Mezzanine::Offset(Mezzanine::kChipBase + 8 * k + reg); }
constexpr uint32_t Word(unsigned i) { return Mezzanine::Offset(Mezzanine::kModuleWords + i); }
// Identification by chip count: low byte, and the count code in bits 8-9.
constexpr size_t kPortRun = 256;  // samples the DDC data port fetches at a time
// Indexed by chips_.size(), so the five entries cover zero to four chips.
constexpr uint16_t kIdentificationByCount[] = {0x0002, 0x0105, 0x0005, 0x0205, 0x0305};
}  // namespace

// Expands to one chip's four registers. The read-address register also has a read hook, so reading
// it returns the chip's status word, not the stored address.
#define KESTREL_CHIP_REGISTERS(K)                                                                        \
  {Chip(K, 0), "CHIP" #K "_DATA_LOW", 0, kReadWrite, nullptr, nullptr},                                  \
  {Chip(K, 1), "CHIP" #K "_DATA_HIGH", 0, kReadWrite, nullptr, nullptr},                                 \
  {Chip(K, 2), "CHIP" #K "_WRITE_ADDRESS", 0, kReadWrite, &Mezzanine::OnWriteAddress<K>, nullptr},       \
  {Chip(K, 3), "CHIP" #K "_READ_ADDRESS", 0, kReadWrite, &Mezzanine::OnReadAddress<K>, &Mezzanine::ReadStatus<K>}

const RegisterSpec Mezzanine::kRegisterTable[] = {
    {Offset(kTest), "FPGA2_TEST", 0, kReadWrite, nullptr, nullptr},
    {Offset(kDdcControl), "DDC_CONTROL", 0, kReadWrite, &Mezzanine::OnDdcControl, nullptr},
    {Offset(kDdcStep), "DDC_STEP", 1, kReadWrite, &Mezzanine::OnDdcStep, nullptr},
    {Offset(kDdcTop), "DDC_TOP", 0xFFFF, kReadWrite, &Mezzanine::OnDdcTop, nullptr},
    {Offset(kDdcFifoData), "DDC_FIFO_DATA", 0, kReadOnly, nullptr, &Mezzanine::ReadDdcFifo},
    {Offset(kDdcStatus), "DDC_STATUS", 0, kReadOnly, nullptr, &Mezzanine::ReadDdcStatus},
    {Offset(kControl), "CONTROL", kControlRelease, kReadWrite, &Mezzanine::OnControl, nullptr},
    {Word(0), "MODULE0", 0, kReadWrite, nullptr, nullptr},   {Word(1), "MODULE1", 0, kReadWrite, nullptr, nullptr},
    {Word(2), "MODULE2", 0, kReadWrite, nullptr, nullptr},   {Word(3), "MODULE3", 0, kReadWrite, nullptr, nullptr},
    {Word(4), "MODULE4", 0, kReadWrite, nullptr, nullptr},   {Word(5), "MODULE5", 0, kReadWrite, nullptr, nullptr},
    {Word(6), "MODULE6", 0, kReadWrite, nullptr, nullptr},   {Word(7), "MODULE7", 0, kReadWrite, nullptr, nullptr},
    {Word(8), "MODULE8", 0, kReadWrite, nullptr, nullptr},   {Word(9), "MODULE9", 0, kReadWrite, nullptr, nullptr},
    {Word(10), "MODULE10", 0, kReadWrite, nullptr, nullptr}, {Word(11), "MODULE11", 0, kReadWrite, nullptr, nullptr},
    {Word(12), "MODULE12", 0, kReadWrite, nullptr, nullptr}, {Word(13), "MODULE13", 0, kReadWrite, nullptr, nullptr},
    {Word(14), "MODULE14", 0, kReadWrite, nullptr, nullptr}, {Word(15), "MODULE15", 0, kReadWrite, nullptr, nullptr},
    {Word(16), "MODULE16", 0, kReadWrite, nullptr, nullptr}, {Word(17), "MODULE17", 0, kReadWrite, nullptr, nullptr},
    {Word(18), "MODULE18", 0, kReadWrite, nullptr, nullptr}, {Word(19), "MODULE19", 0, kReadWrite, nullptr, nullptr},
    KESTREL_CHIP_REGISTERS(0),
    KESTREL_CHIP_REGISTERS(1),
    KESTREL_CHIP_REGISTERS(2),
    KESTREL_CHIP_REGISTERS(3),
    {Offset(kDdcSelect), "DDC_SELECT", 0, kReadWrite, &Mezzanine::OnDdcSelect, nullptr},
    {Offset(kDdcData), "DDC_DATA", 0, kReadOnly, nullptr, &Mezzanine::ReadDdcData},
    {Offset(kIdentification), "IDENTIFICATION", 0, kReadOnly, nullptr, &Mezzanine::ReadIdentification},
};
#undef KESTREL_CHIP_REGISTERS

// An unfitted module builds no chips, so every chip index fails the size checks below.
Mezzanine::Mezzanine(const BoardConfig& config, const SignalSource& source, const ClockSynth& clock)
    : fitted_(config.mezzanine), bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this, 2) {
  // Each chip digitises the ADC input of its own position.
  for (unsigned k = 0; fitted_ && k < config.chips && k < kPositions; ++k)
    chips_.push_back(std::make_unique<Isl5216>(source, k, clock, k));
  // The FIFO pulls samples by slot, four per chip, so slot 6 is chip 1, channel 2. ChipOutput
  // takes no lock, and every call into ddc_ in this file is made with mutex_ held.
  ddc_ = std::make_unique<DdcFifo>(config.faults, [this](unsigned slot, DdcSample* out, size_t count) {
    return ChipOutput(slot / 4, slot % 4, out, count);
  });
  // A fault that names a chip which was not built is ignored.
  for (const DroppedBit& fault : config.faults.chipDroppedBits)
    if (fault.chip < chips_.size()) chips_[fault.chip]->DropBit(fault.address, fault.bit);
  if (const auto& stuck = config.faults.ddcStuck; stuck && stuck->chip < chips_.size())
    chips_[stuck->chip]->SetStuck(stuck->channel);
}

bool Mezzanine::Read(uint32_t offset, bus::Width width, uint32_t* value) {
  // With nothing fitted, only the registers IsModuleRegister accepts read 0; other decoded
  // registers behave as usual.
  if (!fitted_ && bank_.Decodes(offset) && IsModuleRegister(offset)) {
    *value = 0;  // nothing fitted: the lines are pulled low
    return true;
  }
  return bank_.Read(offset, width, value);
}

bool Mezzanine::Write(uint32_t offset, bus::Width width, uint32_t value) {
  // Writes to module registers are accepted and discarded, so the bus still sees success.
  if (!fitted_ && bank_.Decodes(offset) && IsModuleRegister(offset)) return true;
  return bank_.Write(offset, width, value);
}

template <unsigned K>
void Mezzanine::OnWriteAddress(void* self, uint32_t value) {
  static_cast<Mezzanine*>(self)->WriteChip(K, value);
}
template <unsigned K>
void Mezzanine::OnReadAddress(void* self, uint32_t value) {
  static_cast<Mezzanine*>(self)->FetchChip(K, value);
}
template <unsigned K>
uint32_t Mezzanine::ReadStatus(void* self, uint32_t) {
  return static_cast<Mezzanine*>(self)->Status(K);
}

void Mezzanine::WriteChip(unsigned k, uint32_t address) {
  std::lock_guard lock(mutex_);
  if (k >= chips_.size() || !released_) return;
  // DATA_HIGH supplies bits 16 to 31, so a low half of 0x1234 and a high half of 0x0001 give
  // 0x00011234.
  const uint32_t data = bank_.Value(Chip(k, 0)) | bank_.Value(Chip(k, 1)) << 16;
  chips_[k]->Write(address, data);
  // A strobe sent through the chip discards that chip's four buffered port runs and restarts its
  // FIFO slots, because samples fetched before it belong to the old alignment.
  if ((address & 0xFFFF) == Isl5216::kSyncStrobe1 || (address & 0xFFFF) == Isl5216::kSyncStrobe2) {
    for (unsigned c = 0; c < 4; ++c) ddcBuffers_[4 * k + c] = {};
    ddc_->RestartChip(k);
    // A Q half owed from before the strobe has no sample left to come from.
    if (ddcSelected_ >> 2 == k) ddcQDue_ = false;
  }
}

void Mezzanine::FetchChip(unsigned k, uint32_t address) {
  std::lock_guard lock(mutex_);
  // A missing chip reads all ones, and a chip held in reset reads zero. The value is split into
  // two 16-bit halves for the host to read.
  const uint32_t data = k < chips_.size() ? (released_ ? chips_[k]->Read(address) : 0) : 0xFFFFFFFF;
  bank_.Set(Chip(k, 0), data & 0xFFFF);
  bank_.Set(Chip(k, 1), data >> 16);
}

uint32_t Mezzanine::Status(unsigned k) {
  std::lock_guard lock(mutex_);
  if (k >= chips_.size()) return 0xFFFF;
  // Bits 2 and 3 carry the chip index, so chip 3 with its detector ready gives 0xC |
  // kStatusDetectorReady.
  return (k << 2) | (released_ && chips_[k]->DetectorReady() ? kStatusDetectorReady : 0);
}

void Mezzanine::OnControl(void* self, uint32_t value) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  const bool release = value & kControlRelease;
  // Only the change from released to held resets the chips, so writing 0 twice resets them once.
  if (m->released_ && !release) {
    for (auto& chip : m->chips_) chip->Reset();
    m->ddc_->Restart();
  }
  m->released_ = release;
  // Any set bit in the low 16 other than release counts as one strobe, however many bits are set.
  if (value & ~kControlRelease & 0xFFFF) {
    ++m->syncStrobes_;
    for (auto& chip : m->chips_) chip->Synchronise();
    m->ddc_->Restart();
  }
  // Samples fetched ahead belong to the time before the reset or strobe.
  for (auto& buffer : m->ddcBuffers_) buffer = {};
  m->ddcQDue_ = false;
}

void Mezzanine::OnDdcControl(void* self, uint32_t value) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  m->ddc_->SetControl(static_cast<uint16_t>(value));
  // The clear bit acts once: it is passed to the FIFO and then removed from the stored value, so
  // it reads back as 0.
  m->bank_.ClearBits(Offset(kDdcControl), DdcFifo::kClear);
}

void Mezzanine::OnDdcStep(void* self, uint32_t value) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  m->ddc_->SetStep(static_cast<uint16_t>(value));
}

void Mezzanine::OnDdcTop(void* self, uint32_t value) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  m->ddc_->SetTop(static_cast<uint16_t>(value));
}

uint32_t Mezzanine::ReadDdcFifo(void* self, uint32_t) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  return m->ddc_->Pop();
}

// A fitted module always has words: the FIFO makes them as they are read.
uint32_t Mezzanine::ReadDdcStatus(void* self, uint32_t) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  return kDdcReady | (m->ddc_->FrameStart() ? kDdcFrameStart : 0);
}

uint32_t Mezzanine::ReadIdentification(void* self, uint32_t) {
  // The chip count indexes the table directly.
  return kIdentificationByCount[static_cast<Mezzanine*>(self)->chips_.size()];
}

uint32_t Mezzanine::ChipRegister(unsigned chip, uint32_t address) {
  std::lock_guard lock(mutex_);
  return chip < chips_.size() ? chips_[chip]->Read(address) : 0xFFFFFFFF;
}

uint64_t Mezzanine::ChipRegisterWrites(unsigned chip, uint32_t address) {
  std::lock_guard lock(mutex_);
  return chip < chips_.size() ? chips_[chip]->Writes(address) : 0;
}

bool Mezzanine::DdcOutput(unsigned chip, unsigned channel, DdcSample* out, size_t count) {
  std::lock_guard lock(mutex_);
  return ChipOutput(chip, channel, out, count);
}

bool Mezzanine::ChipOutput(unsigned chip, unsigned channel, DdcSample* out, size_t count) {
  // Returns false, leaving out untouched, for a missing chip or while the chips are held in reset.
  if (chip >= chips_.size() || !released_) return false;
  chips_[chip]->Output(channel, out, count);
  return true;
}

DdcChain Mezzanine::ChannelChain(unsigned chip, unsigned channel) {
  std::lock_guard lock(mutex_);
  return chip < chips_.size() ? chips_[chip]->Chain(channel) : DdcChain{};
}

void Mezzanine::OnDdcSelect(void* self, uint32_t value) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  // Four bits select the port: the chip in bits 2 and 3 and the channel in bits 0 and 1, so 0x6 is
  // chip 1, channel 2. A new selection drops any owed Q half.
  m->ddcSelected_ = value & 0xF;
  m->ddcQDue_ = false;
}

uint32_t Mezzanine::ReadDdcData(void* self, uint32_t) {
  auto* m = static_cast<Mezzanine*>(self);
  std::lock_guard lock(m->mutex_);
  const unsigned chip = m->ddcSelected_ >> 2;
  // Reads 0xFFFF for a missing chip or while the chips are held in reset.
  if (chip >= m->chips_.size() || !m->released_) return 0xFFFF;
  PortBuffer& buffer = m->ddcBuffers_[m->ddcSelected_];
  if (m->ddcQDue_) {
    m->ddcQDue_ = false;
    return static_cast<uint16_t>(buffer.samples[buffer.next++].q);
  }
  // When the run is used up, including on the first read when the buffer starts empty, a new run
  // of kPortRun samples is fetched from the chip.
  if (buffer.next == buffer.samples.size()) {
    buffer.samples.resize(kPortRun);
    m->chips_[chip]->Output(m->ddcSelected_ & 3, buffer.samples.data(), kPortRun);
    buffer.next = 0;
  }
  m->ddcQDue_ = true;
  return static_cast<uint16_t>(buffer.samples[buffer.next].i);
}

uint64_t Mezzanine::SyncStrobes() const {
  std::lock_guard lock(mutex_);
  return syncStrobes_;
}

}  // namespace sim
