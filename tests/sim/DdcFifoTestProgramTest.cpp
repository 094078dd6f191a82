// Program 200 as the board model plays it, on a small DSP of its own whose
// external bus reaches a real mezzanine model (FPGA2 with its DDC FIFO):
// each command on a sound module, and each fault caught by the commands that
// must catch it and by no other.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/Board.h"
#include "sim/DdcFifo.h"
#include "sim/Mezzanine.h"
#include "sim/programs/DdcFifoTestProgram.h"
#include "tests/sim/BoardBus.h"
#include "tests/sim/ModuleAccess.h"

namespace {

using Program = sim::DdcFifoTestProgram;
constexpr uint32_t kFpga2 = boardmap::kFpga2Base;

class FakeDsp final : public sim::ProgramContext {
 public:
  explicit FakeDsp(const sim::BoardConfig& config) : board_(config), bus_(board_), module_(bus_) {}

  // Internal memory only: the program reaches FPGA2 by 16-bit accesses.
  uint32_t ReadWord(uint32_t address) override { return internal[address]; }
  void WriteWord(uint32_t address, uint32_t value) override { internal[address] = value; }
  uint16_t Read16(uint32_t address) override {
    uint32_t value = 0xFFFF;
    mezzanine().Read(address - kFpga2, bus::Width::Half, &value);
    return static_cast<uint16_t>(value);
  }
  void Write16(uint32_t address, uint16_t value) override {
    mezzanine().Write(address - kFpga2, bus::Width::Half, value);
  }
  void ReadBytes(uint32_t, void*, size_t) override { ADD_FAILURE() << "program 200 reads no memory blocks"; }
  void WriteBytes(uint32_t, const void*, size_t) override { ADD_FAILURE() << "program 200 writes no memory blocks"; }
  void RaiseHostInterrupt() override {}
  // Runs until the passes asked for are done (or, for a program that stops
  // working, a bounded number of waits).
  bool Wait(std::chrono::microseconds) override { return internal[Program::kPassesDone] < target_ && ++waits < 2000; }
  bool Pause(std::chrono::microseconds duration) override { return Wait(duration); }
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
  // The built-in module configuration, as the DDC skew test loads it first.
  void LoadConfiguration211(unsigned chips = 4) {
    ASSERT_TRUE(simtest::LoadModuleRecord(module_, KESTREL_VORNEX_211_PATH, chips));
  }
  // The module-wide strobe, as VORNEX_Device_Synchro of all chips sends it.
  void Synchronise() { mezzanine().Write(2 * sim::Mezzanine::kControl, bus::Width::Half, 0xFFFF); }
  // Frames read straight from the FIFO in its DDC mode, after a clear.
  std::vector<std::array<uint16_t, 16>> DdcFrames(size_t count) {
    Write16(simtest::Reg(simtest::fpga2::kDdcControl), simtest::fpga2::kDdcSourceDdc | simtest::fpga2::kDdcClear);
    std::vector<std::array<uint16_t, 16>> frames(count);
    for (auto& frame : frames)
      for (uint16_t& word : frame) word = Read16(boardmap::kDdcFifoPort);
    return frames;
  }

  struct Entry {
    uint32_t counter, reference, value, channel;
  };
  std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    const uint32_t n = std::min<uint32_t>(internal[Program::kEntryCount], Program::kMaxEntries);
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t at = Program::kEntries + 16 * k;
      entries.push_back({internal[at], internal[at + 4], internal[at + 8], internal[at + 12]});
    }
    return entries;
  }
  std::set<uint32_t> Channels() {
    std::set<uint32_t> channels;
    for (const Entry& e : Entries()) channels.insert(e.channel);
    return channels;
  }

  sim::Mezzanine& mezzanine() { return board_.GetMezzanine(); }
  simtest::ModuleAccess& module() { return module_; }

  std::map<uint32_t, uint32_t> internal;
  uint64_t waits = 0;

 private:
  sim::Board board_;
  simtest::BoardBus bus_;
  simtest::ModuleAccess module_;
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

// Runs one command for 16 passes on a module prepared as the page prepares
// it: configuration 211 in every fitted chip, all chips synchronised.
FakeDsp& RunCommand(FakeDsp& dsp, const Command& c, unsigned chips = 4) {
  dsp.LoadConfiguration211(chips);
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

// In its DDC mode the FIFO carries, in slot 4k + c of frame n, the I part of
// chip k channel c's output sample n since the strobe: what the DDC path
// gives for that channel (here read on a twin module). Slots of a chip that
// is not fitted read all ones.
TEST(DdcFifo, DdcModeCarriesTheChannelsOutputs) {
  constexpr size_t kFrames = 300;  // more than one run of samples fetched ahead
  sim::BoardConfig config;
  config.chips = 3;
  FakeDsp fifo(config), twin(config);
  for (FakeDsp* dsp : {&fifo, &twin}) {
    dsp->LoadConfiguration211(3);
    dsp->Synchronise();
  }
  const auto frames = fifo.DdcFrames(kFrames);
  for (unsigned slot = 0; slot < 16; ++slot) {
    SCOPED_TRACE(slot);
    std::vector<sim::DdcSample> samples(kFrames);
    const bool fitted = twin.mezzanine().DdcOutput(slot / 4, slot % 4, samples.data(), kFrames);
    EXPECT_EQ(fitted, slot < 12);
    for (size_t n = 0; n < kFrames; ++n)
      ASSERT_EQ(frames[n][slot], fitted ? static_cast<uint16_t>(samples[n].i) : 0xFFFF) << "frame " << n;
  }
}

// Sixteen channels set up alike on one input and synchronised give the same
// words, noise and all: the noise is the input's, not each channel's.
TEST(DdcFifo, IdenticalSynchronisedChannelsAgreeBitForBit) {
  sim::BoardConfig config;
  config.signals[0] = sim::ChannelSignal{{{20.004e6, 0.2}}, 0.05};
  FakeDsp dsp(config);
  for (unsigned slot = 0; slot < 16; ++slot) simtest::SetUpChannel(dsp.module(), slot / 4, slot % 4, {});
  dsp.Synchronise();
  const auto frames = dsp.DdcFrames(256);
  std::set<uint16_t> distinct;
  for (const auto& frame : frames) {
    distinct.insert(frame[0]);
    for (unsigned slot = 1; slot < 16; ++slot) ASSERT_EQ(frame[slot], frame[0]) << "slot " << slot;
  }
  EXPECT_GT(distinct.size(), 100u) << "the words move";
  dsp.Command(kDdcSkew.command, kDdcSkew.a, kDdcSkew.b, 4);
  Program().Run(dsp);
  EXPECT_EQ(dsp.internal[Program::kErrors], 0u);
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

// The default signal puts the same two tones near 140 MHz on every input;
// configuration 211 shows them at multiples of 5 kHz at 50 kHz output rate,
// so the words repeat every 10 samples and move by hundreds of units from one
// sample to the next: a channel 1 or 3 samples late is far outside the
// tolerance; one a whole 10 samples late shows its column's words again once
// its first 10 (empty) words have passed, and fails only those.
TEST(DdcFifoTestProgram, EachFaultFailsItsCommandsOnly) {
  const FaultCase cases[] = {
      {"lost word", DropAfter(1000), {1, 4095}, {1000 % 16}},
      {"lost word on a block's edge", DropAfter(4096), {1, 4095}, {0}},
      {"late channel", Late(9, 3), {4}, {9}},
      {"late channel one sample", Late(14, 1), {4}, {14}},
      {"late channel of chip 0", Late(3, 7), {4}, {3}},
      {"late by the signal's whole period", Late(9, 10), {4}, {9}},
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

// The entries of a late channel: its own word, and as reference what the
// same channel of the other chips shows at that sample (a sound twin's
// output, within the noise of another input).
TEST(DdcFifoTestProgram, LateChannelEntriesHoldItsWordAndTheColumnsReference) {
  constexpr unsigned kLate = 9, kColumnPeer = 5;  // chip 2 channel 1; chip 1 channel 1
  constexpr uint32_t kSamples = 3;
  sim::BoardConfig config;
  config.faults = Late(kLate, kSamples);
  FakeDsp dsp(config);
  FakeDsp twin{sim::BoardConfig{}};
  RunCommand(dsp, kDdcSkew);
  twin.LoadConfiguration211();
  twin.Synchronise();
  constexpr size_t kSamplesRead = 16 * Program::kPassWords / 16;
  std::vector<sim::DdcSample> late(kSamplesRead), peer(kSamplesRead);
  ASSERT_TRUE(twin.mezzanine().DdcOutput(kLate / 4, kLate % 4, late.data(), late.size()));
  ASSERT_TRUE(twin.mezzanine().DdcOutput(kColumnPeer / 4, kColumnPeer % 4, peer.data(), peer.size()));

  const auto entries = dsp.Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.size(), std::min<size_t>(dsp.internal[Program::kErrors], Program::kMaxEntries));
  for (const auto& e : entries) {
    ASSERT_EQ(e.channel, kLate);
    ASSERT_EQ(e.counter % 16, kLate);
    const size_t n = e.counter / 16;
    const int16_t expected = n < kSamples ? 0 : late[n - kSamples].i;
    EXPECT_EQ(static_cast<int16_t>(e.value), expected) << "frame " << n;
    EXPECT_LE(std::abs(static_cast<int16_t>(e.reference) - peer[n].i), 4) << "frame " << n;
  }
}

TEST(DdcFifoTestProgram, SlotsOfAnAbsentChipFailAndOnlyThey) {
  sim::BoardConfig config;
  config.chips = 3;
  FakeDsp dsp(config);
  RunCommand(dsp, kDdcSkew, 3);
  EXPECT_GT(dsp.internal[Program::kErrors], 0u);
  EXPECT_EQ(dsp.Channels(), (std::set<uint32_t>{12, 13, 14, 15}));
  for (const auto& e : dsp.Entries()) EXPECT_EQ(e.value, 0xFFFFu);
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

// Configuration 211 loaded but no strobe: every channel runs from its own
// time origin and the chips' channels disagree everywhere.
TEST(DdcFifoTestProgram, ChannelsThatWereNotSynchronisedDoNotAgree) {
  FakeDsp dsp{sim::BoardConfig{}};
  dsp.LoadConfiguration211();
  dsp.Command(kDdcSkew.command, kDdcSkew.a, kDdcSkew.b, 1);
  Program().Run(dsp);
  EXPECT_GT(dsp.internal[Program::kErrors], 0u);
  EXPECT_LE(dsp.internal[Program::kEntryCount], Program::kMaxEntries);
  EXPECT_EQ(dsp.Channels().size(), 16u);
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
