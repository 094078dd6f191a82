/*
 * Reads and writes the C6416 EDMA controller through the board's register view. A parameter set is
 * six consecutive 32-bit words, and a channel's per-channel bits sit in channel registers whose
 * copies for channels 32-63 lie 0x40 below the low-half address. Each exported function first
 * passes CheckChannel and then reaches registers and bits only through RegisterOf and BitOf.
 * Setting a configuration writes all six words and then updates the EPR and CCER bits by
 * read-modify-write. Getting one reads four bits and splits the packed words back into their
 * 16-bit halves.
 */
#include "boardlib/EdmaChannels.h"

#include <iterator>

#include "boardlib/RegisterAccess.h"
#include "common/C6416Registers.h"
#include "common/Status.h"

namespace xkestrel {
namespace {

using c6416::edma::kParameterSetBytes;
constexpr uint32_t kParameterBase = c6416::kEdmaBase;
constexpr uint32_t kHighHalfOffset = 0x40;  // channels 32-63: the same register 0x40 lower

// Low-half addresses of the channel registers.
enum ChannelRegister : uint32_t {
  kEpr = c6416::kEdmaBase + c6416::edma::kEpr,
  kCipr = c6416::kEdmaBase + c6416::edma::kCipr,
  kCcer = c6416::kEdmaBase + c6416::edma::kCcer,
  kEr = c6416::kEdmaBase + c6416::edma::kEr,
  kEer = c6416::kEdmaBase + c6416::edma::kEer,
  kEcr = c6416::kEdmaBase + c6416::edma::kEcr,
  kEsr = c6416::kEdmaBase + c6416::edma::kEsr,
};

// The enumerators' order is the hardware word order: word i lies at set base + 4 * i, so
// reordering them moves every field.
enum ParameterWord : uint32_t { kOpt, kSrc, kCnt, kDst, kIdx, kRld };

// Example: channel 40 of kEer gives kEer - 0x40, and channel 5 gives kEer itself.
uint32_t RegisterOf(ChannelRegister reg, uint32_t channel) { return channel < 32 ? reg : reg - kHighHalfOffset; }
// Example: channel 40 gives bit 8, the same position it would hold in the low-half register as
// channel 8.
uint32_t BitOf(uint32_t channel) { return 1u << (channel % 32); }
// Example: set 2, word kDst gives kParameterBase + 2 * kParameterSetBytes + 12.
uint32_t ParameterAddress(uint32_t set, ParameterWord word) {
  return kParameterBase + kParameterSetBytes * set + 4 * word;
}
// Example: Pack(3, 0x10) gives 0x00030010.
uint32_t Pack(uint16_t high, uint16_t low) { return uint32_t{high} << 16 | low; }

bool TestBit(const Board& board, ChannelRegister reg, uint32_t channel) {
  return (ReadRegister(board, RegisterOf(reg, channel)) & BitOf(channel)) != 0;
}

// Read-modify-write keeps the other 31 channels' bits in registers where a written 0 would clear
// them.
void ChangeBit(const Board& board, ChannelRegister reg, uint32_t channel, bool set) {
  const uint32_t address = RegisterOf(reg, channel), value = ReadRegister(board, address);
  WriteRegister(board, address, set ? value | BitOf(channel) : value & ~BitOf(channel));
}

// Registers whose 1 bits act (set, clear, acknowledge) take the channel's bit alone.
void StrikeBit(const Board& board, ChannelRegister reg, uint32_t channel) {
  WriteRegister(board, RegisterOf(reg, channel), BitOf(channel));
}

// The range is checked before the view, so an out-of-range channel gives E_INVALIDARG even on a
// board without a register view.
int32_t CheckChannel(const Board& board, uint32_t channel, uint32_t limit) {
  if (channel >= limit) return E_INVALIDARG;
  return HasRegisterView(board) ? S_OK : E_FAIL;
}

}  // namespace

int32_t EdmaSetConfig(const Board& board, uint32_t set, const EdmaChannelConfig* config) {
  // The limit is kEdmaParameterSets, not kEdmaChannels: sets above 63 take parameters but have no
  // channel bits.
  if (const int32_t status = CheckChannel(board, set, kEdmaParameterSets); status != S_OK) return status;
  if (config == nullptr) return E_INVALIDARG;
  const EdmaChannelConfig& c = *config;
  // Frame values take the high half and element values the low half; eventEnabled and eventPending
  // are not written.
  const uint32_t words[] = {c.opt, c.src, Pack(c.frameCount, c.elementCount), c.dst, Pack(c.frameIndex, c.elementIndex),
                            Pack(c.elementReload, c.link)};
  for (uint32_t i = 0; i < std::size(words); ++i) WriteRegister(board, ParameterAddress(set, ParameterWord(i)), words[i]);
  // Only sets 0-63 are also channels with EPR and CCER bits.
  if (set < kEdmaChannels) {
    ChangeBit(board, kEpr, set, c.eventPolarity != 0);
    ChangeBit(board, kCcer, set, c.chained != 0);
  }
  return S_OK;
}

int32_t EdmaGetConfig(const Board& board, uint32_t channel, EdmaChannelConfig* config) {
  if (const int32_t status = CheckChannel(board, channel, kEdmaChannels); status != S_OK) return status;
  if (config == nullptr) return E_INVALIDARG;
  EdmaChannelConfig& c = *config;
  // Each bool is stored as 0 or 1.
  c.eventEnabled = TestBit(board, kEer, channel);
  c.eventPolarity = TestBit(board, kEpr, channel);
  c.eventPending = TestBit(board, kEr, channel);
  c.chained = TestBit(board, kCcer, channel);
  c.opt = ReadRegister(board, ParameterAddress(channel, kOpt));
  c.src = ReadRegister(board, ParameterAddress(channel, kSrc));
  // Splitting the word reverses Pack: bits 15-0 give elementCount and bits 31-16 give frameCount.
  const uint32_t cnt = ReadRegister(board, ParameterAddress(channel, kCnt));
  c.elementCount = static_cast<uint16_t>(cnt);
  c.frameCount = static_cast<uint16_t>(cnt >> 16);
  c.dst = ReadRegister(board, ParameterAddress(channel, kDst));
  const uint32_t idx = ReadRegister(board, ParameterAddress(channel, kIdx));
  c.elementIndex = static_cast<uint16_t>(idx);
  c.frameIndex = static_cast<uint16_t>(idx >> 16);
  const uint32_t rld = ReadRegister(board, ParameterAddress(channel, kRld));
  c.link = static_cast<uint16_t>(rld);
  c.elementReload = static_cast<uint16_t>(rld >> 16);
  return S_OK;
}

// count receives the whole CNT word, frame count in the high half and element count in the low
// half, not split.
int32_t EdmaCheck(const Board& board, uint32_t channel, uint32_t* pending, uint32_t* count) {
  if (const int32_t status = CheckChannel(board, channel, kEdmaChannels); status != S_OK) return status;
  if (pending == nullptr || count == nullptr) return E_INVALIDARG;
  *count = ReadRegister(board, ParameterAddress(channel, kCnt));
  *pending = TestBit(board, kCipr, channel);
  // Writing 1 clears a pending bit; the other channels' bits stay as they are.
  if (*pending) StrikeBit(board, kCipr, channel);
  return S_OK;
}

int32_t EdmaStart(const Board& board, uint32_t channel, bool byEvent) {
  if (const int32_t status = CheckChannel(board, channel, kEdmaChannels); status != S_OK) return status;
  // Event triggering sets the EER bit and leaves other channels alone; a manual start writes only
  // the channel's bit to ESR.
  if (byEvent) {
    ChangeBit(board, kEer, channel, true);
  } else {
    StrikeBit(board, kEsr, channel);
  }
  return S_OK;
}

int32_t EdmaStop(const Board& board, uint32_t channel, bool disableEvent) {
  if (const int32_t status = CheckChannel(board, channel, kEdmaChannels); status != S_OK) return status;
  // The ECR bit is written whatever disableEvent is.
  if (disableEvent) ChangeBit(board, kEer, channel, false);
  StrikeBit(board, kEcr, channel);
  return S_OK;
}

}  // namespace xkestrel
