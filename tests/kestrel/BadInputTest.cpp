// Bad input: a one-line message naming the argument, exit status 2, and the
// board never set up; with --json also one object telling the error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "tests/kestrel/KestrelRig.h"

namespace kestrel_test {
namespace {

struct BadInput {
  const char* label;
  std::vector<std::string> args;
  const char* named;  // what the message must name
};

// Cases print as their label.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.label; }

class BadInputTest : public KestrelTest, public testing::WithParamInterface<BadInput> {};

std::string NotAProgram() { return "this is a text, not a program\n"; }

// The bytes of an "@name" file: a text for a program, eight bytes for a
// block of two words, seven (no whole word) for anything else.
std::string FileBytes(const std::string& arg) {
  if (arg == "@text.a0") return NotAProgram();
  if (arg.starts_with("@eight")) return std::string(8, 'x');
  return std::string(7, 'x');
}

TEST_P(BadInputTest, RefusedWithOneLineNamingTheArgument) {
  Boot();
  std::vector<std::string> args;
  namespace fs = std::filesystem;
  for (std::string arg : GetParam().args) {
    // "@name" stands for a file of the test's folder, "%..." for the other
    // things a name can be.
    if (!arg.empty() && arg[0] == '@') arg = File(arg.substr(1), FileBytes(arg));
    if (arg.starts_with("%missing")) arg = (Folder() / "missing.bin").string() + arg.substr(8);
    if (arg == "%folder") arg = Folder().string();
    if (arg == "%fifo") {  // a FIFO no one writes to
      arg = (Folder() / "fifo").string();
      ASSERT_EQ(mkfifo(arg.c_str(), 0600), 0);
    }
    if (arg == "%link") {  // a link to a file that must stay as it is
      fs::create_symlink(File("target", "target"), Folder() / "link");
      arg = (Folder() / "link").string();
    }
    if (arg.starts_with("%sparse:")) {  // "%sparse:<bytes>:<name>", a file of that size
      const size_t colon = arg.find(':', 8);
      const std::string path = File(arg.substr(colon + 1), "");
      fs::resize_file(path, std::stoull(arg.substr(8, colon - 8)));
      arg = path;
    }
    if (arg == "%longline") arg = File("long.txt", "#" + std::string(4 << 20, 'x') + "\ninfo\n");
    args.push_back(arg);
  }
  const Outcome run = Kestrel(args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
  EXPECT_TRUE(Untouched());
  if (fs::exists(Folder() / "target")) {
    EXPECT_TRUE(fs::is_symlink(Folder() / "link"));
    std::ifstream target(Folder() / "target");
    std::string text;
    std::getline(target, text);
    EXPECT_EQ(text, "target");
  }

  args.insert(args.begin(), "--json");
  const Outcome json = Kestrel(args);
  EXPECT_EQ(json.status, 2);
  const auto object = json.Object();
  EXPECT_EQ(object["status"], 2);
  EXPECT_NE(object["error"].get<std::string>().find(GetParam().named), std::string::npos);
}

const BadInput kBadInputs[] = {
    {"NoCommand", {}, "не указана команда"},
    {"UnknownCommand", {"frobnicate"}, "frobnicate"},
    {"UnknownOption", {"read", "0", "--fast"}, "--fast"},
    {"ExtraArgument", {"reset", "now"}, "now"},
    {"MissingAddress", {"read"}, "ADDR"},
    {"MissingValue", {"write", "0x20000"}, "VALUE"},
    {"MissingGroupCommand", {"dma"}, "dma"},
    {"MalformedNumber", {"read", "0x1G"}, "0x1G"},
    {"HexWithoutDigits", {"read", "0x"}, "ADDR"},
    {"AddressTooWide", {"read", "0x100000000"}, "0x00000000 до 0xFFFFFFFF"},
    {"CountZero", {"read", "0", "0"}, "0x00000001 до 0x00040000"},
    {"CountTooLarge", {"read", "0", "0x40001"}, "COUNT"},
    {"ValueTooWideForTheExternalBus", {"write", "0x60000008", "0x10000"}, "0x00000000 до 0x0000FFFF"},
    {"BoardOutOfRange", {"--board", "16", "info"}, "--board"},
    {"DmaWriteBelowTheProgram", {"dma", "write", "0x0001FFFC", "x.bin"}, "0x00020000 до 0xFFFFFFFF"},
    {"DmaWriteFileMissing", {"dma", "write", "0x20000", "%missing"}, "missing.bin"},
    {"DmaWriteFileNotWholeWords", {"dma", "write", "0x20000", "@seven.bin"}, "seven.bin"},
    {"LoadFileMissing", {"load", "%missing"}, "missing.bin"},
    {"LoadFileNotAProgram", {"load", "@text.a0"}, "text.a0"},
    {"ChipOutOfRange", {"chip", "read", "4", "1"}, "CHIP"},
    {"ChipRegisterTooWide", {"chip", "read", "0", "0x10000"}, "REG"},
    {"ChipFileTooShort", {"chip", "load", "0", "@short.isl"}, "short.isl"},
    {"ChipScriptNotAScript", {"chip", "load", "0", "@eval.bat"}, "eval.bat"},
    {"ChipScriptSaved", {"chip", "save", "0", "eval.bat"}, "eval.bat"},
    {"ChannelFileWithoutChannel", {"chip", "load", "0", "@low.flt"}, "--channel"},
    {"ChannelFileTooShort", {"chip", "load", "0", "@low.flt", "--channel", "1"}, "low.flt"},
    {"ChannelOutOfRange", {"chip", "save", "0", "low.flt", "--channel", "4"}, "--channel"},
    {"ChannelForAChipRecord", {"chip", "load", "0", "@c.isl", "--channel", "1"}, "--channel"},
    {"ModuleFileTooShort", {"module", "load", "@short.vornex"}, "short.vornex"},
    {"ResourceIdTooWide", {"module", "load-resource", "65536"}, "ID"},
    {"UnknownTest", {"test", "fpga3"}, "fpga3"},
    {"LoopMalformed", {"test", "fpga1", "--loop", "many"}, "--loop"},
    {"WaitTooLong", {"wait", "86400001"}, "MS"},
    {"ScriptMissing", {"script", "%missing"}, "missing.bin"},
    {"CaptureKindMissing", {"capture"}, "KIND"},
    {"CaptureKindUnknown", {"capture", "fft"}, "fft"},
    {"CaptureIntoMissingFolder", {"capture", "adc", "--out", "%missing/a.csv"}, "--out"},
    {"DmaReadIntoMissingFolder", {"dma", "read", "0x20000", "4", "--out", "%missing/a.bin"}, "--out"},
    // Files that are no files, that never end or block, or are larger than
    // anything the command takes: refused before they are read.
    {"DmaWriteFromAFolder", {"dma", "write", "0x20000", "%folder"}, "kestrel_"},
    {"DmaWriteFromAnUnreadableFile", {"dma", "write", "0x20000", "/proc/self/mem"}, "/proc/self/mem"},
    {"DmaWriteFromAnEndlessDevice", {"dma", "write", "0x20000", "/dev/zero"}, "/dev/zero"},
    {"DmaWriteFromAFifo", {"dma", "write", "0x20000", "%fifo"}, "fifo"},
    {"DmaWriteLargerThanABlock", {"dma", "write", "0x20000", "%sparse:1048580:big.bin"}, "big.bin"},
    {"LoadFromAFolder", {"load", "%folder"}, "kestrel_"},
    {"LoadFromAnEndlessDevice", {"load", "/dev/zero"}, "/dev/zero"},
    {"LoadFromAFifo", {"load", "%fifo"}, "fifo"},
    {"LoadLargerThanAnyProgram", {"load", "%sparse:8388609:huge.a0"}, "huge.a0"},
    {"ScriptFromAFolder", {"script", "%folder"}, "kestrel_"},
    {"ScriptFromAnUnreadableFile", {"script", "/proc/self/mem"}, "/proc/self/mem"},
    {"ScriptFromAnEndlessDevice", {"script", "/dev/zero"}, "/dev/zero"},
    {"ScriptFromAFifo", {"script", "%fifo"}, "fifo"},
    {"ScriptLineLongerThanAnyCommand", {"script", "%longline"}, "long.txt:1"},
    {"ChipLoadFromAFifo", {"chip", "load", "0", "%fifo"}, "fifo"},
    {"ModuleLoadFromAnEndlessDevice", {"module", "load", "/dev/zero"}, "/dev/zero"},
    // Blocks that pass the top of the address space or run into the other
    // access width.
    {"ReadPastTheTop", {"read", "0xFFFFFFFC", "2"}, "0xFFFFFFFF"},
    {"WritePastTheTop", {"write", "0xFFFFFFFC", "0xAAAAAAAA", "0xBBBBBBBB"}, "0xFFFFFFFF"},
    {"DmaReadPastTheTop", {"dma", "read", "0xFFFFFFFC", "2"}, "0xFFFFFFFF"},
    {"DmaWritePastTheTop", {"dma", "write", "0xFFFFFFFC", "@eight.bin"}, "0xFFFFFFFF"},
    {"ReadIntoTheExternalBus", {"read", "0x5FFFFFFC", "2"}, "0x60000000"},
    {"WriteOutOfTheExternalBus", {"write", "0x6FFFFFFE", "1", "2"}, "0x70000000"},
    {"DmaReadIntoTheExternalBus", {"dma", "read", "0x5FFFFFFC", "2"}, "0x60000000"},
    {"DmaWriteIntoTheExternalBus", {"dma", "write", "0x5FFFFFFC", "@eight.bin"}, "0x60000000"},
    // Output names the console does not write to.
    {"CaptureIntoAFolder", {"capture", "adc", "--out", "%folder"}, "--out"},
    {"DmaReadThroughALink", {"dma", "read", "0x20000", "4", "--out", "%link"}, "--out"},
    {"ModuleSaveThroughALink", {"module", "save", "%link"}, "link"},
    {"ChipSaveIntoMissingFolder", {"chip", "save", "0", "%missing/c.isl"}, "missing.bin"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
