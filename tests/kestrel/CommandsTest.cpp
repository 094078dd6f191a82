// Every command of the console program on the sound board model: what it
// does to the board, what it prints, its JSON fields and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "common/C6416Registers.h"
#include "platform/clock/MachineClock.h"
#include "tests/kestrel/KestrelRig.h"
#include "tests/support/Wr216Script.h"

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

// Path to the demonstration program in the folder named by the build macro KESTREL_BIN_FOLDER; the
// set-up, script and load tests all load it.
const std::string kSample2 = std::string(KESTREL_BIN_FOLDER) + "/sample2.a0";

// Packs the words as raw bytes in host byte order, four per word, so 64 words give 256 bytes. The
// DMA test uses it both to write the source file and to check the file read back, so both sides
// share one byte order.
std::string Bytes(const std::vector<uint32_t>& words) {
  std::string bytes(words.size() * 4, '\0');
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// Two board models are booted, and only the second gets configuration 2. --board 1 must pick that
// one, while "boards" still lists both.
TEST_F(KestrelTest, InfoTellsBoardsConfigurationFpgaAndChips) {
  sim::BoardConfig second = Board(2);
  second.configuration = 2;
  Boot({Board(), second});
  const Outcome run = Kestrel({"--board", "1", "--json", "info"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = run.Object();
  EXPECT_EQ(j["command"], "info");
  EXPECT_EQ(j["boards"], nlohmann::json({0, 1}));
  EXPECT_EQ(j["board"], 1);
  EXPECT_EQ(j["configuration"], 2);
  EXPECT_EQ(j["fpga"], true);
  EXPECT_EQ(j["mezzanine"], true);
  // The four chip id slots are expected to be filled for slots 0 and 1 only, and null for 2 and 3.
  ASSERT_EQ(j["chipIds"].size(), 4u);
  EXPECT_FALSE(j["chipIds"][0].is_null());
  EXPECT_FALSE(j["chipIds"][1].is_null());
  EXPECT_TRUE(j["chipIds"][2].is_null());
  EXPECT_TRUE(j["chipIds"][3].is_null());

  // Without --board the text form is checked only for its board list line and its FPGA line.
  const Outcome text = Kestrel({"info"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("платы: 0 1"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("ПЛИС: загружена"), std::string::npos) << text.out;
}

TEST_F(KestrelTest, ASetUpBoardKeepsItsRunningProgramBetweenCalls) {
  Boot();
  ASSERT_EQ(Kestrel({"load", kSample2, "--start"}).status, 0);
  // The FPGA byte count and the GPEN register write count are taken right after the program
  // starts. A later call that configured the FPGA or set up the DSP again would raise them.
  const size_t fpgaBytes = Inspect().FpgaBytesReceived();
  const uint64_t gpioSetUps = Inspect().RegisterWrites(c6416::kGpen);
  // The counter counts the machine's milliseconds.
  machine::SleepFor(std::chrono::milliseconds(100));
  // Word 0x00010000 is read twice, 100 ms of machine time apart.
  const auto first = Kestrel({"--json", "read", "0x00010000"}).Object()["values"][0].get<uint32_t>();
  machine::SleepFor(std::chrono::milliseconds(100));
  const auto second = Kestrel({"--json", "read", "0x00010000"}).Object()["values"][0].get<uint32_t>();
  // Sample2's millisecond counter runs on: no call since the first reset the DSP.
  EXPECT_GT(first, 0u);
  // Only 50 of the 100 ms are required, which leaves room for timing slack. For example, if first
  // is 120, second must be at least 170.
  EXPECT_GE(second, first + 50);
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Running);
  EXPECT_EQ(Inspect().FpgaBytesReceived(), fpgaBytes) << "the FPGA is not configured again";
  EXPECT_EQ(Inspect().RegisterWrites(c6416::kGpen), gpioSetUps) << "nor the DSP's peripherals";
}

TEST_F(KestrelTest, ReadAndWriteTakeThePageAddressClasses) {
  Boot();
  // 32-bit words in internal memory, eight a line after their address.
  const Outcome write = Kestrel({"write", "0x00020000", "1", "2", "3", "4", "5", "6", "7", "8", "0x9"});
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(DspWord(0x00020000), 1u);
  EXPECT_EQ(DspWord(0x00020020), 9u);
  const Outcome read = Kestrel({"read", "0x00020000", "9"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out,
            "0x00020000: 0x00000001 0x00000002 0x00000003 0x00000004 0x00000005 0x00000006 0x00000007 0x00000008\n"
            "0x00020020: 0x00000009\n");
  // A register through the register view: EMIFB's global control as set-up left it.
  const auto reg = Kestrel({"--json", "read", "0x01A80000"}).Object();
  // The register view reports 32-bit width and the EMIFB global control value that set-up left
  // there.
  EXPECT_EQ(reg["width"], 32);
  EXPECT_EQ(reg["values"], nlohmann::json({0x000520A0}));
  // The external bus in 16-bit elements: FPGA1's test register.
  ASSERT_EQ(Kestrel({"write", "0x60000008", "0x1234"}).status, 0);
  const auto half = Kestrel({"--json", "read", "0x60000008"}).Object();
  EXPECT_EQ(half["width"], 16);
  EXPECT_EQ(half["address"], 0x60000008);
  EXPECT_EQ(half["values"], nlohmann::json({0x1234}));
  // SDRAM, the address typed in decimal.
  ASSERT_EQ(Kestrel({"write", "2214592512", "0xCAFEF00D"}).status, 0);
  EXPECT_EQ(Kestrel({"--json", "read", "0x84000000"}).Object()["values"], nlohmann::json({0xCAFEF00D}));
}

TEST_F(KestrelTest, ScriptLoadsAndRunsSample2AndReadsItsCounters) {
  Boot();
  // The leading "#" line gives no JSON object, so three commands yield exactly three objects.
  const std::string script = File("sample2.txt",
                                  "# the demonstration program that interrupts the host every 100 ms\n"
                                  "load " + kSample2 + " --start\n"
                                  "wait 350\n"
                                  "read 0x00010000 4\n");
  const Outcome run = Kestrel({"--json", "script", script});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto objects = run.Objects();
  ASSERT_EQ(objects.size(), 3u) << run.out;
  EXPECT_EQ(objects[0]["command"], "load");
  EXPECT_EQ(objects[0]["started"], true);
  EXPECT_EQ(objects[1]["command"], "wait");
  const auto counters = objects[2]["values"];
  // After wait 350 the counters are checked with margins: over 200 ms, and at least 2 interrupts
  // at the 100 ms period reported in counters[3].
  EXPECT_GT(counters[0].get<uint32_t>(), 200u);  // the millisecond counter
  EXPECT_GE(counters[1].get<uint32_t>(), 2u);    // DSP-to-host interrupts
  EXPECT_EQ(counters[3], 100);                   // its interrupt period in ms
}

TEST_F(KestrelTest, LoadWithoutStartResetsWritesAndWaitsForStart) {
  Boot();
  // The script comes from standard input ("-"). Its four commands give four objects, and only the
  // explicit start counts as a DSP start.
  const Outcome run = Kestrel({"--json", "script", "-"}, "load " + kSample2 + "\nstart\nwait 50\nreset\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.Objects().size(), 4u);
  EXPECT_EQ(run.Objects()[0]["started"], false);
  EXPECT_EQ(Inspect().DspStarts(), 1u);  // by start, not by load
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

TEST_F(KestrelTest, DmaMovesBlocksByThePciMasterPageRules) {
  Boot();
  std::vector<uint32_t> words(64);
  // Each word is tagged with its index, so word 1 is 0xA5000001 and any misplaced word shows.
  for (uint32_t i = 0; i < words.size(); ++i) words[i] = 0xA5000000 | i;
  const std::string block = File("block.bin", Bytes(words));
  const std::string copy = (Folder() / "copy.bin").string();
  const Outcome run = Kestrel({"--json", "script", "-"},
                          "dma write 0x00030000 " + block + "\n"
                          "dma read 0x00030000 64 --out " + copy + "\n"
                          "dma read 0x00030000 2\n"
                          "dma read 0x60000000 8\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto objects = run.Objects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0]["count"], 64);
  std::ifstream in(copy, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, Bytes(words));
  // The two-word read returns the first two words written by the first command.
  EXPECT_EQ(objects[2]["values"], nlohmann::json({0xA5000000, 0xA5000001}));
  // The external bus moves 16-bit units: 8 of them are 16 bytes.
  EXPECT_EQ(objects[3]["width"], 16);
  EXPECT_EQ(objects[3]["values"].size(), 8u);
  // MasterSegments().back() is the last transfer, the 8-unit external bus read: 8 * 2 = 16 bytes.
  EXPECT_EQ(Inspect().MasterSegments().back().bytes, 16u);
  // The end of the DMA commands resets the DSP, as leaving the page does.
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted);
}

TEST_F(KestrelTest, ChipRegistersAndFilesGoThroughTheMezzanineLibrary) {
  Boot();
  const std::string chipFile = (Folder() / "chip1.isl").string();
  const std::string moduleFile = (Folder() / "board.vornex").string();
  // Seven commands give seven objects. objects[2] is the chip read that follows the write of
  // 0x5A5A.
  const Outcome run = Kestrel({"--json", "script", "-"},
                          "module load-resource 211\n"
                          "chip write 1 0x0001 0x5A5A\n"
                          "chip read 1 0x0001\n"
                          "chip save 1 " + chipFile + "\n"
                          "chip load 2 " + chipFile + "\n"
                          "module save " + moduleFile + "\n"
                          "module load " + moduleFile + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto objects = run.Objects();
  ASSERT_EQ(objects.size(), 7u);
  EXPECT_EQ(objects[2]["value"], 0x5A5A);
  // The saved chip file and the saved module file must have these exact sizes.
  EXPECT_EQ(fs::file_size(chipFile), 5880u);
  EXPECT_EQ(fs::file_size(moduleFile), 24552u);
  // Configuration 211 routes chip k's input from channel k: chip 2 now holds chip 1's.
  EXPECT_EQ(Inspect().ChipRegister(2, 0xF804), 0x001C3000u);
  EXPECT_GE(Inspect().MezzanineSyncStrobes(), 1u);
}

TEST_F(KestrelTest, ChipScriptsAndChannelFilesGoThroughTheMezzanineLibrary) {
  Boot();
  // A script that names every register: chip 0 gets its values.
  auto config = std::make_unique<ChipConfig>();
  config->channels[1].control[0x05] = 0x2468;  // channel 1, register 0x05
  const std::string script = File("eval.bat", testing_support::Script(*config));
  const std::string saved = (Folder() / "c01.flt").string(), again = (Folder() / "c32.flt").string();
  // Registers are addressed here as 0x1000 times the channel plus the register, so 0x1005 is
  // channel 1, register 0x05, and 0x2005 is channel 2.
  const Outcome run = Kestrel({"--json", "script", "-"},
                              "chip load 0 " + script + "\n"
                              "chip read 0 0x1005\n"
                              "chip save 0 " + saved + " --channel 1\n"
                              "chip load 3 " + saved + " --channel 2\n"
                              "chip save 3 " + again + " --channel 2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto objects = run.Objects();
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(objects[1]["value"], 0x2468);
  EXPECT_EQ(objects[2]["channel"], 1);
  // Channel 1 of chip 0, moved to channel 2 of chip 3, is the same record.
  EXPECT_EQ(Inspect().ChipRegister(3, 0x2005), 0x2468u);
  std::ifstream a(saved, std::ios::binary), b(again, std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(a)), {}), second((std::istreambuf_iterator<char>(b)), {});
  // Channel 1 of chip 0 is saved, loaded into channel 2 of chip 3, and saved again. Both files
  // must be 1404 bytes and identical byte for byte.
  EXPECT_EQ(first.size(), 1404u);
  EXPECT_EQ(first, second);
}

TEST_F(KestrelTest, HelpExplainsEveryCommandWithAnExample) {
  Boot();
  const Outcome top = Kestrel({"--help"});
  EXPECT_EQ(top.status, 0);
  // The top-level help must mention every command name.
  for (const char* command : {"info", "read", "write", "load", "reset", "start", "wait", "dma", "chip", "module", "script", "test", "capture"})
    EXPECT_NE(top.out.find(command), std::string::npos) << command;
  const std::vector<std::vector<std::string>> commands = {
      {"info"},         {"read"},         {"write"},       {"load"},        {"reset"},
      {"start"},        {"wait"},         {"dma", "read"}, {"dma", "write"}, {"chip", "read"},
      {"chip", "write"}, {"chip", "load"}, {"chip", "save"}, {"module", "load"}, {"module", "save"},
      {"module", "load-resource"}, {"script"}, {"test"}, {"capture"}};
  for (auto args : commands) {
    args.push_back("--help");
    const Outcome help = Kestrel(args);
    EXPECT_EQ(help.status, 0) << args[0];
    // Only the first word is checked, so for "dma read" the example line must contain "Пример:
    // kestrel dma".
    EXPECT_NE(help.out.find("Пример: kestrel " + args[0]), std::string::npos) << help.out;
  }
  // Help alone must leave the board as it was.
  EXPECT_TRUE(Untouched());
}

}  // namespace
}  // namespace kestrel_test
