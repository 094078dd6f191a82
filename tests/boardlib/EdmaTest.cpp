// EDMA channels driven through the register view.
#include <cstring>
#include <functional>

#include "common/BoardMap.h"
#include "common/C6416Registers.h"
#include "common/Status.h"
#include "tests/boardlib/BoardRig.h"

namespace boardlib_test {
namespace {

// DSP address of an EDMA register from its offset in the EDMA block.
constexpr uint32_t Edma(uint32_t offset) { return c6416::kEdmaBase + offset; }
// The registers for channels 32 to 63 sit kHigh (0x40) below their low-half counterparts. That is
// why the tests use reg - kHigh for the high half.
constexpr uint32_t kEpr = Edma(c6416::edma::kEpr), kCipr = Edma(c6416::edma::kCipr), kCcer = Edma(c6416::edma::kCcer),
                   kEr = Edma(c6416::edma::kEr), kEer = Edma(c6416::edma::kEer), kEcr = Edma(c6416::edma::kEcr),
                   kEsr = Edma(c6416::edma::kEsr), kHigh = 0x40;
constexpr uint32_t kChannelRegisters[] = {kEpr, kCipr, kCcer, kEr, kEer, kEcr, kEsr};
// Parameter set 85, the last one: 85 x 24 bytes into the block.
constexpr uint32_t kLastSet = Edma((c6416::edma::kParameterSets - 1) * c6416::edma::kParameterSetBytes);

class EdmaTest : public BoardTest {
 protected:
  uint32_t Read(uint32_t dspAddress) { return kio_read32(Register(dspAddress)); }
  uint64_t ChannelRegisterWrites() {
    uint64_t writes = 0;
    // Adds the writes to each low register and to its high partner at reg - kHigh, for all seven
    // kinds.
    for (uint32_t reg : kChannelRegisters) writes += Inspect().RegisterWrites(reg) + Inspect().RegisterWrites(reg - kHigh);
    return writes;
  }
  // One 32-bit word from internal memory to internal memory, frame-synchronised,
  // reporting completion code `channel`.
  EdmaChannelConfig OneWord(uint32_t channel) {
    EdmaChannelConfig c{};
    // Bits 24, 21, 20 and 0 are fixed. The channel number is split: its low four bits go to bits
    // 16-19 and its bits 4-5 to bits 13-14. For example, channel 35 = 0x23 puts 3 at bit 16 and 2
    // at bit 13.
    c.opt = (1u << 24) | (1u << 21) | (1u << 20) | (channel & 0xF) << 16 | ((channel >> 4) & 3) << 13 | 1u;
    // Each channel copies its own word, four bytes apart from the others, so runs on different
    // channels never overlap.
    c.src = 0x00003000 + 4 * channel;
    c.dst = 0x00004000 + 4 * channel;
    c.elementCount = 1;
    return c;
  }
  void RunOnce(uint32_t channel) {
    // The count is taken before the start, so the wait sees this run's completion and not an
    // earlier one.
    const uint64_t before = Inspect().EdmaTransfersCompleted();
    const EdmaChannelConfig c = OneWord(channel);
    ASSERT_EQ(x.EdmaSetConfig(0, channel, &c), S_OK);
    ASSERT_EQ(x.EdmaStart(0, channel, 0), S_OK);
    ASSERT_TRUE(Eventually([&] { return Inspect().EdmaTransfersCompleted() > before; }));
  }
};

// Every field is offset by the seed, so a value landing in the wrong field or the wrong channel
// would show. For example, seed 5 gives link 0x5555.
EdmaChannelConfig Distinct(uint32_t seed) {
  EdmaChannelConfig c{};
  c.eventPolarity = 1;
  c.chained = 1;
  c.opt = 0x21300000 + seed;
  c.src = 0x00010000 + seed;
  c.elementCount = static_cast<uint16_t>(0x1111 + seed);
  c.frameCount = static_cast<uint16_t>(0x2222 + seed);
  c.dst = boardmap::kSdramBase + seed;
  c.elementIndex = static_cast<uint16_t>(0x3333 + seed);
  c.frameIndex = static_cast<uint16_t>(0x4444 + seed);
  c.link = static_cast<uint16_t>(0x5550 + seed);
  c.elementReload = static_cast<uint16_t>(0x6666 + seed);
  return c;
}

class EdmaRoundTrip : public EdmaTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(EdmaRoundTrip, AConfigurationReadsBackAsWritten) {
  Open();
  const uint32_t channel = GetParam();
  const EdmaChannelConfig sent = Distinct(channel);
  ASSERT_EQ(x.EdmaSetConfig(0, channel, &sent), S_OK);
  EdmaChannelConfig got;
  // The output is filled with 0xEE so that any field the call leaves unwritten differs from the
  // sent values.
  std::memset(&got, 0xEE, sizeof got);
  ASSERT_EQ(x.EdmaGetConfig(0, channel, &got), S_OK);
  EXPECT_EQ(got.opt, sent.opt);
  EXPECT_EQ(got.src, sent.src);
  EXPECT_EQ(got.elementCount, sent.elementCount);
  EXPECT_EQ(got.frameCount, sent.frameCount);
  EXPECT_EQ(got.dst, sent.dst);
  EXPECT_EQ(got.elementIndex, sent.elementIndex);
  EXPECT_EQ(got.frameIndex, sent.frameIndex);
  EXPECT_EQ(got.link, sent.link);
  EXPECT_EQ(got.elementReload, sent.elementReload);
  EXPECT_EQ(got.eventPolarity, 1u);
  EXPECT_EQ(got.chained, 1u);
  EXPECT_EQ(got.eventEnabled, 0u);
  EXPECT_EQ(got.eventPending, 0u);
  EXPECT_EQ(got.unused[0], 0xEE) << "the reserved bytes are not written";
  // Parameter words 2 and 5 each pack two 16-bit fields, the second field in the high half. For
  // example, seed 0 gives 0x22221111 in word 2.
  EXPECT_EQ(Inspect().EdmaParameter(channel, 2), uint32_t{sent.frameCount} << 16 | sent.elementCount);
  EXPECT_EQ(Inspect().EdmaParameter(channel, 5), uint32_t{sent.elementReload} << 16 | sent.link);
}

// Both ends of each half (0 and 31 low, 32 and 63 high), plus one channel inside each half.
INSTANTIATE_TEST_SUITE_P(Channels, EdmaRoundTrip, testing::Values(0u, 5u, 31u, 32u, 40u, 63u));

TEST_F(EdmaTest, AHighChannelChangesOnlyTheHighHalf) {
  Open();
  const EdmaChannelConfig c = Distinct(35);
  ASSERT_EQ(x.EdmaSetConfig(0, 35, &c), S_OK);
  // Channel 35 is bit 3 (35 - 32) of the high registers, and the low ones get no write at all.
  EXPECT_EQ(Read(kEpr - kHigh), 1u << 3);
  EXPECT_EQ(Read(kCcer - kHigh), 1u << 3);
  EXPECT_EQ(Inspect().RegisterWrites(kEpr), 0u);
  EXPECT_EQ(Inspect().RegisterWrites(kCcer), 0u);
  EdmaChannelConfig cleared = c;
  cleared.eventPolarity = 0;
  ASSERT_EQ(x.EdmaSetConfig(0, 35, &cleared), S_OK);
  // Clearing the polarity clears only that bit; the chain bit set earlier stays.
  EXPECT_EQ(Read(kEpr - kHigh), 0u);
  EXPECT_EQ(Read(kCcer - kHigh), 1u << 3);
}

TEST_F(EdmaTest, PolarityAndChainBitsOfOtherChannelsStay) {
  Open();
  // The other channels' bits are preset. Configuring channel 4 must only clear its polarity bit
  // (0xF0F0F0F0 - 0x10 = 0xF0F0F0E0) and set its chain bit (0x0F0F0F0F + 0x10 = 0x0F0F0F1F).
  kio_write32(Register(kEpr), 0xF0F0F0F0);
  kio_write32(Register(kCcer), 0x0F0F0F0F);
  EdmaChannelConfig c = Distinct(4);
  c.eventPolarity = 0;
  c.chained = 1;
  ASSERT_EQ(x.EdmaSetConfig(0, 4, &c), S_OK);
  EXPECT_EQ(Read(kEpr), 0xF0F0F0E0u);
  EXPECT_EQ(Read(kCcer), 0x0F0F0F1Fu);
}

TEST_F(EdmaTest, LinkSetsWriteOnlyTheirParameters) {
  Open();
  const EdmaChannelConfig c = Distinct(85);
  // Number 85 lies past the 64 channels and names the last parameter set, so only parameters are
  // written and no channel register. Number 86 lies past the last set: it is refused, and nothing
  // is written where its set would begin.
  ASSERT_EQ(x.EdmaSetConfig(0, 85, &c), S_OK);
  EXPECT_EQ(kio_read32(Register(kLastSet)), c.opt);
  EXPECT_EQ(kio_read32(Register(kLastSet + 20)), uint32_t{c.elementReload} << 16 | c.link);
  EXPECT_EQ(ChannelRegisterWrites(), 0u);
  EXPECT_EQ(x.EdmaSetConfig(0, 86, &c), E_INVALIDARG);
  EXPECT_EQ(Inspect().RegisterWrites(kLastSet + 24), 0u);
}

TEST_F(EdmaTest, ChannelNumbersAboveTheChannelsAreRefused) {
  Open();
  EdmaChannelConfig c{};
  // Both outputs are seeded with 7, so a value written despite a refusal would show.
  uint32_t pending = 7, count = 7;
  EXPECT_EQ(x.EdmaGetConfig(0, 64, &c), E_INVALIDARG);
  EXPECT_EQ(x.EdmaCheck(0, 64, &pending, &count), E_INVALIDARG);
  EXPECT_EQ(x.EdmaStart(0, 64, 1), E_INVALIDARG);
  EXPECT_EQ(x.EdmaStop(0, 64, 1), E_INVALIDARG);
  EXPECT_EQ(x.EdmaSetConfig(0, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(x.EdmaGetConfig(0, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(x.EdmaCheck(0, 0, nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(pending, 7u);
  EXPECT_EQ(ChannelRegisterWrites(), 0u);
}

TEST_F(EdmaTest, CheckClearsThePendingBitOfItsChannelOnly) {
  Open();
  // Channels 3 and 7 set two bits of the low pending register, and 35 sets bit 3 of the high one.
  // This lets a single-bit clear be told apart from clearing a whole register or the other half.
  RunOnce(3);
  RunOnce(7);
  RunOnce(35);
  ASSERT_EQ(Read(kCipr), (1u << 3) | (1u << 7));
  ASSERT_EQ(Read(kCipr - kHigh), 1u << 3);
  uint32_t pending = 0, count = 0xFFFF;
  ASSERT_EQ(x.EdmaCheck(0, 3, &pending, &count), S_OK);
  EXPECT_EQ(pending, 1u);
  // The count returned is the channel's parameter word 2, the one holding the frame and element
  // counts.
  EXPECT_EQ(count, Inspect().EdmaParameter(3, 2));
  EXPECT_EQ(Read(kCipr), 1u << 7);
  EXPECT_EQ(Read(kCipr - kHigh), 1u << 3);
  // Writes are counted so the next check, which finds nothing pending, can be shown to write
  // nothing.
  const uint64_t writes = Inspect().RegisterWrites(kCipr);
  ASSERT_EQ(x.EdmaCheck(0, 3, &pending, &count), S_OK);
  EXPECT_EQ(pending, 0u);
  EXPECT_EQ(Inspect().RegisterWrites(kCipr), writes) << "nothing to clear, nothing written";
  ASSERT_EQ(x.EdmaCheck(0, 35, &pending, &count), S_OK);
  EXPECT_EQ(pending, 1u);
  EXPECT_EQ(Read(kCipr - kHigh), 0u);
  EXPECT_EQ(Read(kCipr), 1u << 7);
}

TEST_F(EdmaTest, StartNowMovesTheData) {
  Open();
  // The source word of channel 9, which OneWord copies to 0x00004000 + 36.
  Board().GetDspBus().Write(0x00003000 + 4 * 9, bus::Width::Word, 0xC0FFEE00);
  RunOnce(9);
  EXPECT_EQ(Board().GetDspBus().Read(0x00004000 + 4 * 9, bus::Width::Word), 0xC0FFEE00u);
  // Start with 0 triggers the channel at once by writing its bit, here 1 << 9, to the event-set
  // register.
  EXPECT_EQ(Inspect().RegisterLog(kEsr).back(), 1u << 9);
}

TEST_F(EdmaTest, StartByEventAndStopChangeTheEventEnableOfTheirChannel) {
  Open();
  // Channel 32's event enable is preset in the high half. Channel 36 is bit 4 of that half, 0x10.
  kio_write32(Register(kEer - kHigh), 0x00000001);
  ASSERT_EQ(x.EdmaStart(0, 36, 1), S_OK);
  EXPECT_EQ(Read(kEer - kHigh), 0x00000011u);
  EdmaChannelConfig c{};
  ASSERT_EQ(x.EdmaGetConfig(0, 36, &c), S_OK);
  EXPECT_EQ(c.eventEnabled, 1u);
  // Stop with 0 writes the channel's bit to the clear register but keeps its event enabled. Stop
  // with 1, below, also disables the event.
  ASSERT_EQ(x.EdmaStop(0, 36, 0), S_OK);
  EXPECT_EQ(Read(kEer - kHigh), 0x00000011u) << "the event stays enabled";
  EXPECT_EQ(Inspect().RegisterLog(kEcr - kHigh).back(), 1u << 4);
  ASSERT_EQ(x.EdmaStop(0, 36, 1), S_OK);
  EXPECT_EQ(Read(kEer - kHigh), 0x00000001u);
  EXPECT_EQ(Inspect().RegisterWrites(kEcr - kHigh), 2u);
  // Starting with 1 only enabled the event; the high event-set register was never written.
  EXPECT_EQ(Inspect().RegisterWrites(kEsr - kHigh), 0u);
}

}  // namespace
}  // namespace boardlib_test
