// Program 200 as the board model plays it, on a small DSP of its own whose
// external bus reaches a real mezzanine model (FPGA2 with its DDC FIFO):
// each command on a sound module, and each fault caught by the commands that
// must catch it and by no other.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "sim/ClockSynth.h"
#include "sim/Mezzanine.h"
#include "sim/SignalSource.h"
#include "sim/programs/DdcFifoTestProgram.h"

namespace {

using Program = sim::DdcFifoTestProgram;
constexpr uint32_t kFpga2 = 0x60100000;

class FakeDsp final : public sim::ProgramContext {
 public:
  explicit FakeDsp(const sim::BoardConfig& config)
      : signals_(config.signals), mezzanine_(config, signals_, clock_) {}

  // Internal memory only: the program reaches FPGA2 by 16-bit accesses.
  uint32_t ReadWord(uint32_t address) override { return internal[address]; }
  void WriteWord(uint32_t address, uint32_t value) override { internal[address] = value; }
  uint16_t Read16(uint32_t address) override {
    uint32_t value = 0xFFFF;
    mezzanine_.Read(address - kFpga2, bus::Width::Half, &value);
    return static_cast<uint16_t>(value);
  }
  void Write16(uint32_t address, uint16_t value) override {
    mezzanine_.Write(address - kFpga2, bus::Width::Half, value);
  }
  void ReadBytes(uint32_t, void*, size_t) override { ADD_FAILURE() << "program 200 reads no memory blocks"; }
  void WriteBytes(uint32_t, const void*, size_t) override { ADD_FAILURE() << "program 200 writes no memory blocks"; }
  void RaiseHostInterrupt() override {}
  // Runs until the passes asked for are done (or, for a program that stops
  // working, a bounded number of waits).
  bool Wait(std::chrono::microseconds) override { return internal[Program::kPassesDone] < target_ && ++waits < 2000; }
  uint32_t TakeHostInterrupts() override { return std::exchange(interrupts_, 0); }

  // Writes the block as the host does and interrupts.
  void Command(uint32_t command, uint32_t a, uint32_t b, uint32_t passes) {
    internal[Program::kCommand] = command;
    internal[Program::kA] = a;
    internal[Program::kB] = b;
    internal[Program::kPasses] = passes;
    target_ = passes;
    interrupts_ = 1;
  }
  // The module-wide strobe, as VORNEX_Device_Synchro of all chips sends it.
  void Synchronise() { mezzanine_.Write(2 * sim::Mezzanine::kControl, bus::Width::Half, 0xFFFF); }

  std::set<uint32_t> Channels() {
    std::set<uint32_t> channels;
    const uint32_t n = std::min<uint32_t>(internal[Program::kEntryCount], Program::kMaxEntries);
    for (uint32_t k = 0; k < n; ++k) channels.insert(internal[Program::kEntries + 16 * k + 12]);
    return channels;
  }

  std::map<uint32_t, uint32_t> internal;
  uint64_t waits = 0;

 private:
  sim::SignalSource signals_;
  sim::ClockSynth clock_;
  sim::Mezzanine mezzanine_;
  uint32_t interrupts_ = 0;
  uint32_t target_ = 0;
};

struct Command {
  const char* name;
  uint32_t command, a, b;
};
constexpr Command kQuick{"quick", Program::kSequence, 1, 511};
constexpr Command kFull{"full", Program::kSequence, 4095, 4095};
constexpr Command kSkew{"skew", Program::kGeneratorSkew, 0xFFFF, 255};
constexpr Command kDdcSkew{"ddc skew", Program::kIslSkew, 0xFFFF, 15};

// Runs one command for 16 passes on a synchronised module.
FakeDsp& RunCommand(FakeDsp& dsp, const Command& c) {
  dsp.Synchronise();
  dsp.Command(c.command, c.a, c.b, 16);
  Program().Run(dsp);
  return dsp;
}

TEST(DdcFifoTestProgram, SoundModulePassesEveryCommandIn16Passes) {
  for (const Command& c : {kQuick, kFull, kSkew, kDdcSkew}) {
    SCOPED_TRACE(c.name);
    FakeDsp dsp{sim::BoardConfig{}};
    RunCommand(dsp, c);
    EXPECT_EQ(dsp.internal[Program::kPassesDone], 16u);
    EXPECT_EQ(dsp.internal[Program::kWordsDone], 0u);
    EXPECT_EQ(dsp.internal[Program::kErrors], 0u);
    EXPECT_GE(dsp.internal[Program::kActivity], 16u * Program::kPassWords / 64);
  }
}

// One fault, the commands it fails (the others find nothing) and the
// channels their entries name.
struct FaultCase {
  const char* name;
  sim::Faults faults;
  std::set<uint32_t> failing;  // commands by their A (1 quick, 4095 full) or code
  std::set<uint32_t> channels;
};

sim::Faults DropAfter(uint32_t n) {
  sim::Faults f;
  f.ddcFifoDropAfter = n;
  return f;
}
sim::Faults Late(unsigned channel, uint32_t samples) {
  sim::Faults f;
  f.ddcChannelLate = sim::LateChannel{channel, samples};
  return f;
}

TEST(DdcFifoTestProgram, EachFaultFailsItsCommandsOnly) {
  const FaultCase cases[] = {
      {"lost word", DropAfter(1000), {1, 4095}, {1000 % 16}},
      {"late channel", Late(9, 40), {4}, {9}},
      {"late within the tolerance", Late(9, 15), {}, {}},
  };
  for (const FaultCase& fault : cases)
    for (const Command& c : {kQuick, kFull, kSkew, kDdcSkew}) {
      SCOPED_TRACE(std::string(fault.name) + " / " + c.name);
      sim::BoardConfig config;
      config.faults = fault.faults;
      FakeDsp dsp(config);
      RunCommand(dsp, c);
      const uint32_t key = c.command == Program::kSequence ? c.a : c.command;
      if (!fault.failing.count(key)) {
        EXPECT_EQ(dsp.internal[Program::kErrors], 0u);
        continue;
      }
      EXPECT_GT(dsp.internal[Program::kErrors], 0u);
      EXPECT_EQ(dsp.Channels(), fault.channels);
    }
}

TEST(DdcFifoTestProgram, LostWordIsOneFailureAtTheWordAfterTheGap) {
  sim::BoardConfig config;
  config.faults = DropAfter(100);
  FakeDsp dsp(config);
  RunCommand(dsp, kQuick);
  ASSERT_EQ(dsp.internal[Program::kErrors], 1u);
  ASSERT_EQ(dsp.internal[Program::kEntryCount], 1u);
  EXPECT_EQ(dsp.internal[Program::kEntries], 100u);       // the word counter
  EXPECT_EQ(dsp.internal[Program::kEntries + 4], 99u);    // the previous word
  EXPECT_EQ(dsp.internal[Program::kEntries + 8], 101u);   // word 100 was lost
}

TEST(DdcFifoTestProgram, ChannelsThatWereNotSynchronisedDoNotAgree) {
  FakeDsp dsp{sim::BoardConfig{}};
  dsp.Command(kDdcSkew.command, kDdcSkew.a, kDdcSkew.b, 1);
  Program().Run(dsp);
  EXPECT_GT(dsp.internal[Program::kErrors], 0u);
  EXPECT_LE(dsp.internal[Program::kEntryCount], Program::kMaxEntries);
}

TEST(DdcFifoTestProgram, WithoutAModuleNothingAdvances) {
  sim::BoardConfig config;
  config.mezzanine = false;
  FakeDsp dsp(config);
  RunCommand(dsp, kQuick);
  EXPECT_EQ(dsp.internal[Program::kPassesDone], 0u);
  EXPECT_EQ(dsp.internal[Program::kActivity], 0u);
}

TEST(DdcFifoTestProgram, StalledRunAdvancesNothing) {
  sim::BoardConfig config;
  config.faults.programStall = sim::ProgramStall{200, 1};
  for (const Command& c : {kQuick, kDdcSkew}) {
    FakeDsp dsp(config);
    dsp.Synchronise();
    dsp.Command(c.command, c.a, c.b, 16);
    Program(sim::RunStall(config.faults.programStall, Program::kProgramId)).Run(dsp);
    EXPECT_EQ(dsp.internal[Program::kActivity] == 0, c.command == 1) << c.name;
  }
}

}  // namespace
