/*
 * Tests the clock synthesizer model on an unconfigured board. It checks decoding of a 32-bit word
 * sent serially over pins, the rate computed for a word, and the pin conditions under which a
 * latch takes effect. Pins are driven through PinDriver over BoardBus register writes, and results
 * are read back through Inspector: the decoded word, the sample rate, the latch count and GPIO
 * outputs.
 */
#include <gtest/gtest.h>

#include "tests/sim/TestNames.h"

#include "sim/Board.h"
#include "sim/ClockSynth.h"
#include "sim/Inspector.h"
#include "tests/sim/PinDriver.h"

namespace {

struct WordCase {
  uint32_t word;
  uint32_t rateHz;
  friend void PrintTo(const WordCase& c, std::ostream* os) { *os << std::hex << "0x" << c.word; }
};

class ClockWord : public testing::TestWithParam<WordCase> {};

TEST_P(ClockWord, IsDecodedFromThePinSequence) {
  sim::Board board{sim::BoardConfig{}};
  simtest::BoardBus bus(board);
  simtest::PinDriver pins(bus);
  sim::Inspector inspect(board);
  pins.SendClockWord(GetParam().word);
  EXPECT_EQ(inspect.ClockWord(), GetParam().word);
  EXPECT_EQ(inspect.SampleRateHz(), GetParam().rateHz);
  // One SendClockWord is expected to produce exactly two latches.
  EXPECT_EQ(inspect.ClockLatches(), 2u);
}

// The names use the word in decimal, since std::to_string prints decimal.
INSTANTIATE_TEST_SUITE_P(Words, ClockWord,
                         testing::Values(WordCase{0x55555555, 80'000'000}, WordCase{0x39999999, 92'000'000},
                                         WordCase{0x47777777, 86'000'000}),
                         [](const auto& info) { return "Word" + std::to_string(info.param.word); });

TEST(ClockSynth, RateFallsAsTheWordRises) {
  EXPECT_EQ(sim::ClockSynth::RateForWord(0x00000000), 116'923'076u);
  EXPECT_EQ(sim::ClockSynth::RateForWord(0xFFFFFFFF), 6'153'847u);
  uint32_t previous = sim::ClockSynth::RateForWord(0);
  // The loop variable is 64-bit, so adding 0x01000000 to 0xFF000000 gives 0x100000000 and ends the
  // loop instead of wrapping to 0; the rate must fall strictly at each of the 255 steps.
  for (uint64_t word = 0x01000000; word <= 0xFFFFFFFF; word += 0x01000000) {
    const uint32_t rate = sim::ClockSynth::RateForWord(static_cast<uint32_t>(word));
    EXPECT_LT(rate, previous) << std::hex << word;
    previous = rate;
  }
}

class ClockSynthPins : public testing::Test {
 protected:
  // These writes set the pins up before any byte is sent. Tests that need a different SPCR1 write
  // it again afterwards.
  ClockSynthPins() : board_(sim::BoardConfig{}), bus_(board_), pins_(bus_), inspect_(board_) {
    bus_.WriteRegister(simtest::PinDriver::kGpen, 0x1FE);
    bus_.WriteRegister(simtest::PinDriver::kGpdir, 0x104);
    bus_.WriteRegister(simtest::PinDriver::kSpcr[1], 0);
    pins_.SetPcr(1, 0xFF00);
  }
  void SendBytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) pins_.SendByte(1, b);
  }
  // A latch is PCR 0xFF08 followed by 0xFF00.
  void Latch() {
    pins_.SetPcr(1, 0xFF08);
    pins_.SetPcr(1, 0xFF00);
  }

  sim::Board board_;
  simtest::BoardBus bus_;
  simtest::PinDriver pins_;
  sim::Inspector inspect_;
};

TEST_F(ClockSynthPins, LatchWithTooFewBitsChangesNothing) {
  // Four bytes carry only the 32-bit word with no control byte. The latch then leaves the power-up
  // word 0x55555555 and counts no latch.
  SendBytes({0x99, 0x99, 0x99, 0x39});
  Latch();
  EXPECT_EQ(inspect_.ClockWord(), 0x55555555u);
  EXPECT_EQ(inspect_.ClockLatches(), 0u);
}

TEST_F(ClockSynthPins, ControlByteWithoutEnableStopsTheClock) {
  // With a fifth byte of 0x00 the word is taken but the rate reads 0.
  SendBytes({0x99, 0x99, 0x99, 0x39, 0x00});
  Latch();
  EXPECT_EQ(inspect_.ClockWord(), 0x39999999u);
  EXPECT_EQ(inspect_.SampleRateHz(), 0u);
}

TEST_F(ClockSynthPins, Gp8PulseResetsToThePowerUpWord) {
  SendBytes({0x99, 0x99, 0x99, 0x39, 0x01});
  Latch();
  ASSERT_EQ(inspect_.SampleRateHz(), 92'000'000u);
  SendBytes({0x12, 0x34});  // half a frame, then the reset throws it away
  // The GP8 pulse is GPVAL 0x104 followed by 0x004; the two bytes sent before it are discarded.
  bus_.WriteRegister(simtest::PinDriver::kGpval, 0x104);
  bus_.WriteRegister(simtest::PinDriver::kGpval, 0x004);
  EXPECT_EQ(inspect_.ClockWord(), 0x55555555u);
  EXPECT_EQ(inspect_.SampleRateHz(), 80'000'000u);
  SendBytes({0x99, 0x99, 0x99, 0x39, 0x01});
  Latch();
  EXPECT_EQ(inspect_.ClockWord(), 0x39999999u);
  // The pulse's two GPVAL values are expected as the last two GPIO outputs recorded.
  const auto outputs = inspect_.GpioOutputs().Last();
  ASSERT_GE(outputs.size(), 2u);
  EXPECT_EQ(outputs[outputs.size() - 2], 0x104u);
  EXPECT_EQ(outputs.back(), 0x004u);
}

TEST_F(ClockSynthPins, PinsOutsideGeneralPurposeModeAreNotDriven) {
  // With SPCR1 bit 16 set, the same five bytes and latch are expected to count no latch.
  bus_.WriteRegister(simtest::PinDriver::kSpcr[1], 1u << 16);  // transmitter out of reset
  SendBytes({0x99, 0x99, 0x99, 0x39, 0x01});
  Latch();
  EXPECT_EQ(inspect_.ClockLatches(), 0u);
}

}  // namespace
