/*
 * Tests the text parser that turns a configuration string into a machine description, and the
 * builder that turns the same text into a machine of PCI functions. The parser reads
 * semicolon-separated key=value settings into MachineConfig: board fields, a comma-separated fault
 * list with colon-separated arguments, per-channel signals and the clock. On a bad setting it
 * returns false, writes a message naming the offending key, and leaves the output untouched. The
 * builder wraps that parser, returning one function per board or null plus the message, cut to fit
 * the caller's buffer.
 */
#include <gtest/gtest.h>

#include "tests/sim/TestNames.h"

#include <string>

#include "sim/SimConfig.h"
#include "sim/SimMachine.h"

namespace {

// Both an empty string and one of only spaces and bare separators parse to the defaults, so empty
// settings between semicolons are skipped. The values checked here are the defaults that the later
// tests depart from.
TEST(SimConfig, EmptyTextGivesTheDefaultMachine) {
  for (const char* text : {"", " ; ;"}) {
    sim::MachineConfig config;
    std::string error;
    ASSERT_TRUE(sim::ParseMachineConfig(text, &config, &error)) << error;
    EXPECT_EQ(config.boards, 1u);
    EXPECT_EQ(config.board.configuration, 1u);
    EXPECT_TRUE(config.board.mezzanine);
    EXPECT_EQ(config.board.chips, 4u);
    EXPECT_EQ(config.board.vendor, 0x6E2C);
    EXPECT_EQ(config.board.device, 0x0010);
    EXPECT_FALSE(config.board.fpgaLoaded);
    EXPECT_FALSE(config.fastClock);
  }
}

// Optional arguments: a stall with a program and a command fills both, and a stall with a program
// alone leaves command empty. The second parse reuses the same config, so a command from the first
// parse does not carry over.
TEST(SimConfig, ReadsTheDataPathFaults) {
  sim::MachineConfig config;
  std::string error;
  ASSERT_TRUE(sim::ParseMachineConfig(
      "faults=ddc_fifo_drop:3000,ddc_channel_late:15:40,edma_never_completes:5,dsp_program_stall:200:1", &config,
      &error))
      << error;
  const sim::Faults& f = config.board.faults;
  EXPECT_EQ(f.ddcFifoDropAfter, 3000u);
  ASSERT_TRUE(f.ddcChannelLate);
  EXPECT_EQ(f.ddcChannelLate->channel, 15u);
  EXPECT_EQ(f.ddcChannelLate->samples, 40u);
  EXPECT_EQ(f.edmaNeverCompletes, 5u);
  ASSERT_TRUE(f.programStall);
  EXPECT_EQ(f.programStall->program, 200u);
  EXPECT_EQ(f.programStall->command, 1u);
  ASSERT_TRUE(sim::ParseMachineConfig("faults=dsp_program_stall:206", &config, &error)) << error;
  EXPECT_FALSE(config.board.faults.programStall->command);
}

// Spaces after ';' are allowed, and numbers may be hex or decimal (vendor=0x6E2C, device=17).
// Signal entries for one channel can be split over several comma items, here a tone then noise for
// A.
TEST(SimConfig, ReadsEveryKey) {
  sim::MachineConfig config;
  std::string error;
  ASSERT_TRUE(sim::ParseMachineConfig(
      "boards=3; config=2; chips=2; vendor=0x6E2C; device=17; fpga=loaded; "
      "faults=emifb_stuck_line:5:1,iram_bad_word:0x100:0xFF,sdram_bad_word:0x80000010,fifo_drop:100,"
      "fifo_repeat:7,fifo_never_ready,fpga_done_stuck_high,fpga_status_never_rises,dsp_no_host_interrupt,"
      "signal_program_error,ddc_stuck:2:3;"
      "signal=A:tone:1000000:0.25,A:noise:0.01; clock=fast",
      &config, &error))
      << error;
  const sim::BoardConfig& b = config.board;
  EXPECT_EQ(config.boards, 3u);
  EXPECT_TRUE(config.fastClock);
  EXPECT_EQ(b.configuration, 2u);
  EXPECT_EQ(b.chips, 2u);
  EXPECT_EQ(b.device, 17);
  EXPECT_TRUE(b.fpgaLoaded);
  ASSERT_TRUE(b.faults.emifbStuckLine);
  EXPECT_EQ(b.faults.emifbStuckLine->bit, 5u);
  EXPECT_TRUE(b.faults.emifbStuckLine->level);
  ASSERT_EQ(b.faults.internalBadWords.size(), 1u);
  EXPECT_EQ(b.faults.internalBadWords[0].address, 0x100u);
  EXPECT_EQ(b.faults.internalBadWords[0].xorMask, 0xFFu);
  ASSERT_EQ(b.faults.sdramBadWords.size(), 1u);
  EXPECT_EQ(b.faults.sdramBadWords[0].address, 0x80000010u);
  EXPECT_EQ(b.faults.fifoDropAfter, 100u);
  EXPECT_EQ(b.faults.fifoRepeatAfter, 7u);
  EXPECT_TRUE(b.faults.fifoNeverReady && b.faults.fpgaDoneStuckHigh && b.faults.fpgaStatusNeverRises &&
              b.faults.dspNoHostInterrupt && b.faults.signalProgramError);
  ASSERT_TRUE(b.faults.ddcStuck);
  EXPECT_EQ(b.faults.ddcStuck->chip, 2u);
  EXPECT_EQ(b.faults.ddcStuck->channel, 3u);
  ASSERT_EQ(b.signals[0].tones.size(), 1u);
  EXPECT_DOUBLE_EQ(b.signals[0].tones[0].frequencyHz, 1e6);
  // Faults not named in the text stay unset even though other faults were given.
  EXPECT_FALSE(b.faults.ddcFifoDropAfter || b.faults.ddcChannelLate || b.faults.edmaNeverCompletes ||
               b.faults.programStall);
  EXPECT_DOUBLE_EQ(b.signals[0].noise, 0.01);
  // Only channel A was named, so channel B's default tone list is still present.
  EXPECT_FALSE(b.signals[1].tones.empty());  // channels not named keep their default
}

// Each isl_register_drop takes chip:address:bit, and repeated entries are kept in text order. The
// values 0xF801 and 31 are accepted here, while the reject list refuses address 0x10000 and bit
// 32.
TEST(SimConfig, ChipRegisterDropsNameChipRegisterAndBit) {
  sim::MachineConfig config;
  std::string error;
  ASSERT_TRUE(sim::ParseMachineConfig("faults=isl_register_drop:2:0x0001:3,isl_register_drop:0:0xF801:31", &config,
                                      &error))
      << error;
  const auto& dropped = config.board.faults.chipDroppedBits;
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0].chip, 2u);
  EXPECT_EQ(dropped[0].address, 0x0001u);
  EXPECT_EQ(dropped[0].bit, 3u);
  EXPECT_EQ(dropped[1].chip, 0u);
  EXPECT_EQ(dropped[1].address, 0xF801u);
  EXPECT_EQ(dropped[1].bit, 31u);
}

// Both spellings clear the mezzanine flag, one through the chips key and one through the fault
// list.
TEST(SimConfig, NoMezzanineEitherWay) {
  for (const char* text : {"chips=none", "faults=no_mezzanine"}) {
    sim::MachineConfig config;
    std::string error;
    ASSERT_TRUE(sim::ParseMachineConfig(text, &config, &error)) << error;
    EXPECT_FALSE(config.board.mezzanine) << text;
  }
}

// The key field is a substring searched for in the error message; for duplicate keys the expected
// phrase is longer, e.g. "'boards' given twice".
struct BadCase {
  const char* text;
  const char* key;  // the message must name it
  // Makes gtest print the case as its quoted text rather than as raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SimConfigRejects : public testing::TestWithParam<BadCase> {};

// boards is preset to 7 before the call, so any write the parser made before hitting the bad
// setting would show as a changed value.
TEST_P(SimConfigRejects, WithAMessageNamingTheKey) {
  sim::MachineConfig config;
  config.boards = 7;
  std::string error;
  EXPECT_FALSE(sim::ParseMachineConfig(GetParam().text, &config, &error));
  EXPECT_NE(error.find(GetParam().key), std::string::npos) << error;
  EXPECT_EQ(config.boards, 7u) << "a failed parse leaves the output alone";
}

// The cases cover values outside their range (boards=17, chips=5), text that is not a number or
// has trailing characters (boards=1x), wrong argument counts, unknown keys and fault names, a key
// without '=', non-finite and hex-float numbers, amplitudes above 1, case-sensitive channel
// letters and clock words, keys given twice, and bad-word addresses outside their memory. Compare
// with the accepted values above: iram_bad_word at 0x100 and sdram_bad_word at 0x80000010. Test
// names are built from each case's text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimConfigRejects,
    testing::Values(BadCase{"boards=0", "boards"}, BadCase{"boards=17", "boards"}, BadCase{"boards=two", "boards"},
                    BadCase{"boards=1x", "boards"}, BadCase{"config=3", "config"}, BadCase{"config=", "config"},
                    BadCase{"chips=5", "chips"}, BadCase{"chips=-1", "chips"}, BadCase{"vendor=0x10000", "vendor"},
                    BadCase{"device=0xZZ", "device"}, BadCase{"fpga=yes", "fpga"},
                    BadCase{"faults=fifo_drop", "faults"}, BadCase{"faults=fifo_drop:x", "faults"},
                    BadCase{"faults=emifb_stuck_line:16:0", "faults"}, BadCase{"faults=iram_bad_word:0x101", "faults"},
                    BadCase{"faults=melted", "faults"}, BadCase{"faults=fifo_never_ready:1", "faults"},
                    BadCase{"faults=fifo_never_ready,,", "faults"}, BadCase{"signal=E:tone:1:1", "signal"},
                    BadCase{"signal=A:tone:1", "signal"}, BadCase{"signal=A:noise:-1", "signal"},
                    BadCase{"colour=blue", "colour"}, BadCase{"boards", "boards"},
                    BadCase{"faults=isl_register_drop:4:1:3", "faults"},
                    BadCase{"faults=isl_register_drop:0:0x10000:3", "faults"},
                    BadCase{"faults=isl_register_drop:0:1:32", "faults"},
                    BadCase{"faults=isl_register_drop:0:1", "faults"},
                    BadCase{"faults=ddc_channel_late:16:4", "faults"}, BadCase{"faults=ddc_channel_late:3:0", "faults"},
                    BadCase{"faults=ddc_channel_late:3", "faults"}, BadCase{"faults=ddc_fifo_drop", "faults"},
                    BadCase{"faults=edma_never_completes:64", "faults"},
                    BadCase{"faults=dsp_program_stall:198", "faults"},
                    BadCase{"faults=dsp_program_stall:200:1:2", "faults"},
                    // Numbers the model cannot use, keys twice, faults outside their memory.
                    BadCase{"signal=A:tone:inf:0.5", "signal"}, BadCase{"signal=A:tone:1e400:0.5", "signal"},
                    BadCase{"signal=A:tone:0x1p3:0.5", "signal"}, BadCase{"signal=A:tone:nan:0.5", "signal"},
                    BadCase{"signal=A:tone:1000:1.5", "signal"}, BadCase{"signal=A:tone:2e9:0.5", "signal"},
                    BadCase{"signal=A:noise:inf", "signal"}, BadCase{"signal=A:noise:2", "signal"},
                    BadCase{"boards=2;boards=3", "'boards' given twice"},
                    BadCase{"faults=iram_bad_word:0xFFFFFFFC", "faults"},
                    BadCase{"faults=iram_bad_word:0x100000", "faults"},
                    BadCase{"faults=sdram_bad_word:0x100", "faults"},
                    BadCase{"faults=sdram_bad_word:0x88000000", "faults"},
                    BadCase{"faults=signal_program_error:1", "faults"}, BadCase{"faults=ddc_stuck:4:0", "faults"},
                    BadCase{"faults=ddc_stuck:0:4", "faults"}, BadCase{"faults=ddc_stuck:0", "faults"},
                    BadCase{"faults=ddc_stuck:0:1:2", "faults"}, BadCase{"signal=a:tone:1000:0.5", "signal"},
                    BadCase{"signal=A:tone:-140e6:0.5", "signal"}, BadCase{"clock=slow", "clock"},
                    BadCase{"clock=", "clock"}, BadCase{"clock=Fast", "clock"},
                    BadCase{"clock=fast;clock=real", "'clock' given twice"}),
    [](const auto& info) { return simtest::CaseName(info.param.text); });

// With boards=2, each function's vendor/device word is the default device in the upper 16 bits and
// the default vendor in the lower 16, giving 0x00106E2C. The low byte of the class/revision word
// carries config=2.
TEST(SimMachineBuilder, BuildsTheBoardsOfTheConfiguration) {
  char error[256] = "untouched";
  std::unique_ptr<bus::Machine> machine(KestrelSimBuildMachine("boards=2;config=2", error, sizeof error));
  ASSERT_NE(machine, nullptr) << error;
  ASSERT_EQ(machine->FunctionCount(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(machine->FunctionAt(i).ConfigRead(bus::config::kVendorDevice), 0x00106E2Cu);
    EXPECT_EQ(machine->FunctionAt(i).ConfigRead(bus::config::kClassRevision) & 0xFF, 2u);
  }
}

// The cast reaches the simulator's own machine type to inspect its boards; chips=3 must reach
// every board, not just the first.
TEST(SimMachineBuilder, EveryBoardGetsTheConfiguredMezzanine) {
  std::unique_ptr<bus::Machine> built(KestrelSimBuildMachine("boards=2;chips=3", nullptr, 0));
  auto* machine = dynamic_cast<sim::SimMachine*>(built.get());
  ASSERT_NE(machine, nullptr);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(machine->BoardAt(i).GetMezzanine().Chips(), 3u);
}

// A null pointer is taken as empty text, and a null error buffer of size 0 is accepted. The
// revision byte of 1 is the default configuration.
TEST(SimMachineBuilder, NullOrEmptyGivesOneDefaultBoard) {
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    std::unique_ptr<bus::Machine> machine(KestrelSimBuildMachine(text, nullptr, 0));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->FunctionCount(), 1u);
    EXPECT_EQ(machine->FunctionAt(0).ConfigRead(bus::config::kClassRevision) & 0xFF, 1u);
  }
}

// The message names the rejected key. With an 8-byte buffer it is cut to 7 characters plus a
// terminator, so building a std::string from tiny stays inside the buffer.
TEST(SimMachineBuilder, BadConfigurationGivesNullAndTheMessage) {
  char error[256] = {};
  EXPECT_EQ(KestrelSimBuildMachine("boards=1;chips=9", error, sizeof error), nullptr);
  EXPECT_NE(std::string(error).find("chips"), std::string::npos) << error;
  char tiny[8];
  EXPECT_EQ(KestrelSimBuildMachine("chips=9", tiny, sizeof tiny), nullptr);
  EXPECT_EQ(std::string(tiny).size(), sizeof tiny - 1) << "the message is cut to fit";
}

}  // namespace
