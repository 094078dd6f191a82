/*
 * Answers test queries about a board by passing each one to the device the board owns. Queries by
 * DSP address go through BankAt, which scans a fixed table of address windows to find one register
 * bank and an offset within it. An address outside every window gives 0, an empty log or nullptr.
 * Host port queries take an I/O BAR offset directly. The remaining queries read counters,
 * histories and state from the board's core and devices.
 */
#include "sim/Inspector.h"

namespace sim {

namespace {
// One decoded window: its first address, its length in bytes, and a function that fetches the bank
// from a board. Because the table holds no board, it can be one constant shared by every
// Inspector.
struct BankRange {
  uint32_t base;
  uint32_t size;
  RegisterBank& (*bank)(Board&);
};

// Windows are tried in table order and the first one that holds the address wins, so an entry that
// overlapped an earlier one would be shadowed for the shared addresses.
const BankRange kBanks[] = {
    {0x01800000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetEmifA().Registers(); }},
    {0x018C0000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetMcbsp(0).Registers(); }},
    {0x01900000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetMcbsp(1).Registers(); }},
    {0x01A00000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetEdma().Registers(); }},
    {0x01A40000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetMcbsp(2).Registers(); }},
    {0x01A80000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetEmifB().Registers(); }},
    {0x01B00000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetGpio().Registers(); }},
    {0x01C00000, 0x40000, [](Board& b) -> RegisterBank& { return b.GetPciPort().Registers(); }},
    {AddressDecoder::kFpga1Base, 0x10, [](Board& b) -> RegisterBank& { return b.GetFpga1().Registers(); }},
    {AddressDecoder::kFpga2Base, AddressDecoder::kFpga2End - AddressDecoder::kFpga2Base, [](Board& b) -> RegisterBank& { return b.GetMezzanine().Registers(); }},
};
}  // namespace

RegisterBank* Inspector::BankAt(uint32_t address, uint32_t* offset) const {
  for (const BankRange& range : kBanks) {
    // Unsigned subtraction makes this single test check both bounds, because an address below base
    // wraps to a huge value. For example, with base 0x01900000 and size 0x40000, address
    // 0x01900010 gives 0x10 and matches at offset 0x10, while 0x018FFFF0 wraps to 0xFFFFFFF0 and
    // fails.
    if (address - range.base < range.size) {
      *offset = address - range.base;
      return &range.bank(board_);
    }
  }
  // No window holds the address, and each caller turns this into its own empty answer.
  return nullptr;
}

uint64_t Inspector::RegisterWrites(uint32_t dspAddress) const {
  uint32_t offset = 0;
  RegisterBank* bank = BankAt(dspAddress, &offset);
  // The offset is relative to the window's base, which is the form the bank's own register table
  // uses.
  return bank ? bank->WriteCount(offset) : 0;
}

std::vector<uint32_t> Inspector::RegisterLog(uint32_t dspAddress) const {
  uint32_t offset = 0;
  RegisterBank* bank = BankAt(dspAddress, &offset);
  return bank ? bank->WriteLog(offset) : std::vector<uint32_t>{};
}

const char* Inspector::RegisterName(uint32_t dspAddress) const {
  uint32_t offset = 0;
  RegisterBank* bank = BankAt(dspAddress, &offset);
  return bank ? bank->Name(offset) : nullptr;
}

// Host port registers lie in the I/O BAR, not in DSP space, so the offset goes straight to the
// bank with no window lookup.
uint64_t Inspector::HostPortWrites(uint32_t offset) const { return board_.GetHostPort().Registers().WriteCount(offset); }
std::vector<uint32_t> Inspector::HostPortLog(uint32_t offset) const {
  return board_.GetHostPort().Registers().WriteLog(offset);
}
// This reads the HSR pending bit, which is the level the port drives the line toward, not the last
// level it has already handed to the host.
bool Inspector::InterruptLine() const { return board_.GetHostPort().LineAsserted(); }

PinHistory Inspector::McbspPins(unsigned port) const { return board_.GetMcbsp(port).History(); }
PinHistory Inspector::GpioOutputs() const { return board_.GetGpio().History(); }
std::vector<MasterSegment> Inspector::MasterSegments() const { return board_.GetPciPort().Segments(); }

DspCore::State Inspector::DspState() const { return board_.GetDspCore().GetState(); }
std::string Inspector::ProgramName() const { return board_.GetDspCore().ProgramName(); }
uint64_t Inspector::DspStarts() const { return board_.GetDspCore().Starts(); }
uint64_t Inspector::HostToDspInterrupts() const { return board_.GetDspCore().HostInterrupts(); }

bool Inspector::FpgaConfigured() const { return board_.GetFpgaConfigurator().Configured(); }
size_t Inspector::FpgaBytesReceived() const { return board_.GetFpgaConfigurator().BytesReceived(); }
FpgaImageChecker::State Inspector::FpgaImageState() const { return board_.GetFpgaConfigurator().ImageState(); }
uint32_t Inspector::ClockWord() const { return board_.GetClockSynth().Word(); }
uint32_t Inspector::SampleRateHz() const { return board_.GetClockSynth().SampleRateHz(); }
uint32_t Inspector::ClockLatches() const { return board_.GetClockSynth().Latches(); }

size_t Inspector::FifoLevel() const { return board_.GetFifo().Level(); }
uint64_t Inspector::FifoEvents() const { return board_.GetFifo().EventsRaised(); }
uint64_t Inspector::EdmaTransfersCompleted() const { return board_.GetEdma().TransfersCompleted(); }
uint32_t Inspector::EdmaParameter(unsigned set, unsigned word) const { return board_.GetEdma().Parameter(set, word); }

// The chip is chosen by its place on the module; a place with no chip fitted reads 0xFFFFFFFF, the
// answer Mezzanine::ChipRegister gives.
uint32_t Inspector::ChipRegister(unsigned chip, uint32_t address) const {
  return board_.GetMezzanine().ChipRegister(chip, address);
}
uint64_t Inspector::ChipRegisterWrites(unsigned chip, uint32_t address) const {
  return board_.GetMezzanine().ChipRegisterWrites(chip, address);
}
uint64_t Inspector::MezzanineSyncStrobes() const { return board_.GetMezzanine().SyncStrobes(); }
size_t Inspector::SdramChunksAllocated() const { return board_.GetSdram().AllocatedChunks(); }

}  // namespace sim
