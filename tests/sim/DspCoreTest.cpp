/*
 * Drives the DSP model through its host port. The fixture loads an image into DSP memory, with or
 * without a program signature, and the tests start, interrupt and reset the core by writing to
 * port 4, then watch the program's counters in memory. Writing 1 to port 4 halts the core. Writing
 * 2 starts it when halted and interrupts it when running, which is what the start and interrupt
 * counts check. The signature words pick which program model runs; without a valid signature the
 * core runs but changes nothing. A parameterised suite runs three demonstration models through the
 * same interrupt exchange.
 */
#include <gtest/gtest.h>

#include <thread>

#include "sim/Board.h"
#include "sim/programs/CounterDemoProgram.h"
#include "sim/Inspector.h"
#include "sim/ProgramSignature.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/TestHost.h"
#include "tests/support/ClockMode.h"

namespace {

using namespace std::chrono_literals;
using sim::CounterDemoProgram;

class DspCoreTest : public testing::Test {
 protected:
  // The host is connected before any test writes, so DSP-to-host interrupts raised by a program
  // reach host_, where WaitForAssertions and Line can see them.
  DspCoreTest() : board_(sim::BoardConfig{}), host_(0x1000, 0x1000), bus_(board_), inspect_(board_) {
    board_.Connect(&host_);
  }
  // Members are destroyed after this body in reverse order, host_ before board_, so disconnecting
  // here keeps the board from holding a pointer to a destroyed host.
  ~DspCoreTest() override { board_.Connect(nullptr); }

  // Reset, write the image words from DSP address 0, start with DSPINT.
  void Load(bool signed_, sim::ProgramModelId model = sim::ProgramModelId::CounterDemo) {
    // Port 4 value 1 halts the core (WarmResetStopsTheProgram shows this), so a Load while a
    // program runs stops it before memory is rewritten.
    bus_.WritePort(4, 1);
    // Fills 0x000 to 0x1FC with words equal to 0x01000000 plus their address, e.g. 0x010001F0 at
    // 0x1F0, which ImageWithoutSignatureRunsWithNoEffect reads back unchanged.
    for (uint32_t a = 0; a < 0x200; a += 4) bus_.Write32(a, 0x01000000u + a);
    if (signed_) {
      const auto words = sim::ProgramSignatureWords(model);
      // Four signature words for the model; the word at offset 12 is the one
      // DamagedSignatureIsNoSignature zeroes to make the image count as unsigned.
      for (uint32_t i = 0; i < 4; ++i) bus_.Write32(sim::kProgramSignatureAddress + 4 * i, words[i]);
    }
    // Zeroes the four words from 0x10000 to 0x1000C, so each Load starts from zeros there,
    // including the ten repeated Loads in CountsFromTheStartTheHostSaw.
    for (uint32_t a : {0x10000u, 0x10004u, 0x10008u, 0x1000Cu}) bus_.Write32(a, 0);
  }

  sim::Board board_;
  simtest::TestHost host_;
  simtest::BoardBus bus_;
  sim::Inspector inspect_;
};

TEST_F(DspCoreTest, HaltedUntilDspint) {
  Load(true);
  EXPECT_EQ(inspect_.DspState(), sim::DspCore::State::Halted);
  EXPECT_EQ(bus_.Read32(CounterDemoProgram::kCounter), 0u);
  bus_.WritePort(4, 2);
  EXPECT_EQ(inspect_.DspState(), sim::DspCore::State::Running);
  EXPECT_EQ(inspect_.ProgramName(), "counter demonstration");
}

TEST_F(DspCoreTest, DemonstrationCountersRunAndCountInterrupts) {
  Load(true);
  bus_.WritePort(4, 2);
  ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kCounter) > 10; }));
  ASSERT_TRUE(host_.WaitForAssertions(1, 5000ms)) << "the program interrupts the host";
  EXPECT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kInterruptsRaised) >= 1; }));
  bus_.WritePort(0, 1);
  EXPECT_EQ(bus_.Read32(CounterDemoProgram::kPeriod), 100u);

  // Three DSPINTs while running: each is counted as a received interrupt and none restarts the
  // program, so DspStarts stays at 1.
  for (int i = 0; i < 3; ++i) bus_.WritePort(4, 2);
  EXPECT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kInterruptsReceived) == 3; }));
  EXPECT_EQ(inspect_.HostToDspInterrupts(), 3u);
  EXPECT_EQ(inspect_.DspStarts(), 1u) << "DSPINT while running interrupts, it does not restart";

  const uint32_t before = bus_.Read32(CounterDemoProgram::kCounter);
  EXPECT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kCounter) > before; }));
}

// The program counts from the start the host saw, not from when its thread
// first ran: after the host has waited N ticks of board time, N are counted.
// Several starts, because a late thread start shows only now and then.
TEST_F(DspCoreTest, CountsFromTheStartTheHostSaw) {
  testing_support::ClockMode fast(machine::Mode::Fast);
  for (int start = 0; start < 10; ++start) {
    Load(true);
    bus_.WritePort(4, 2);
    machine::SleepFor(500ms);
    // The bounds expect about one count per millisecond of board time: after 500 ms, at least 500
    // and fewer than 510.
    const uint32_t counted = bus_.Read32(CounterDemoProgram::kCounter);
    EXPECT_GE(counted, 500u) << "start " << start;
    EXPECT_LT(counted, 510u) << "start " << start;
  }
  bus_.WritePort(4, 1);
}

TEST_F(DspCoreTest, WarmResetStopsTheProgram) {
  Load(true);
  bus_.WritePort(4, 2);
  ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kCounter) > 0; }));
  bus_.WritePort(4, 1);
  EXPECT_EQ(inspect_.DspState(), sim::DspCore::State::Halted);
  const uint32_t stopped = bus_.Read32(CounterDemoProgram::kCounter);
  // Eventually returning false with a 30 ms limit means the counter never moved in that window
  // after the reset.
  EXPECT_FALSE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kCounter) != stopped; }, 30ms));
}

TEST_F(DspCoreTest, ImageWithoutSignatureRunsWithNoEffect) {
  Load(false);
  bus_.WritePort(4, 2);
  EXPECT_EQ(inspect_.DspState(), sim::DspCore::State::Running);
  // Without a signature no program model is picked, so the name is empty and the second DSPINT
  // below also has no visible effect.
  EXPECT_EQ(inspect_.ProgramName(), "");
  bus_.WritePort(4, 2);
  EXPECT_FALSE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kCounter) != 0; }, 30ms));
  EXPECT_FALSE(host_.Line());
  EXPECT_EQ(bus_.Read32(0x1F0), 0x010001F0u) << "memory as loaded";
}

TEST_F(DspCoreTest, DamagedSignatureIsNoSignature) {
  Load(true);
  bus_.Write32(sim::kProgramSignatureAddress + 12, 0);  // the check word
  bus_.WritePort(4, 2);
  EXPECT_EQ(inspect_.ProgramName(), "");
}

struct DemoCase {
  sim::ProgramModelId model;
  uint32_t period;            // the fourth word
  bool raisesOnItsOwn;        // a DSP-to-host interrupt every period
  uint32_t raisedPerAnswer;   // DSP-to-host interrupts per host interrupt
};

void PrintTo(const DemoCase& c, std::ostream* os) { *os << "model " << static_cast<uint32_t>(c.model); }

class DemonstrationPrograms : public DspCoreTest, public testing::WithParamInterface<DemoCase> {};

TEST_P(DemonstrationPrograms, CountAndTreatInterruptsTheirOwnWay) {
  const DemoCase& c = GetParam();
  Load(true, c.model);
  bus_.WritePort(4, 2);
  ASSERT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kCounter) > 0; }));
  EXPECT_EQ(bus_.Read32(CounterDemoProgram::kPeriod), c.period);
  for (int i = 0; i < 2; ++i) bus_.WritePort(4, 2);
  EXPECT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kInterruptsReceived) == 2; }));
  if (c.raisesOnItsOwn) {
    EXPECT_TRUE(simtest::Eventually([&] { return bus_.Read32(CounterDemoProgram::kInterruptsRaised) >= 1; }));
  } else {
    // A program that does not raise on its own raises exactly raisedPerAnswer per host interrupt:
    // 2 for the answering model after the two DSPINTs, 0 for count-only.
    EXPECT_TRUE(simtest::Eventually(
        [&] { return bus_.Read32(CounterDemoProgram::kInterruptsRaised) == 2 * c.raisedPerAnswer; }));
    // The program runs on for longer than a period of the periodic program
    // (its counter is its own clock): nothing raised on its own.
    const uint32_t from = bus_.Read32(CounterDemoProgram::kCounter);
    ASSERT_TRUE(simtest::Eventually([&] {
      return bus_.Read32(CounterDemoProgram::kCounter) >= from + CounterDemoProgram::kTicksPerInterrupt * 3 / 2;
    }));
    EXPECT_EQ(bus_.Read32(CounterDemoProgram::kInterruptsRaised), 2 * c.raisedPerAnswer);
  }
}

// Only DemoPeriodic writes a period of 100 and raises by itself; DemoAnswering raises once per
// host interrupt, and DemoCountOnly never raises.
INSTANTIATE_TEST_SUITE_P(Samples, DemonstrationPrograms,
                         testing::Values(DemoCase{sim::ProgramModelId::DemoCountOnly, 0, false, 0},
                                         DemoCase{sim::ProgramModelId::DemoPeriodic, 100, true, 0},
                                         DemoCase{sim::ProgramModelId::DemoAnswering, 0, false, 1}));

}  // namespace
