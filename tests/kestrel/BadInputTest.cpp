// Bad input: a one-line message naming the argument, exit status 2, and the
// board never set up; with --json also one object telling the error.
#include <gtest/gtest.h>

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

TEST_P(BadInputTest, RefusedWithOneLineNamingTheArgument) {
  Boot();
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    // "@name" stands for a file of the test's folder.
    if (!arg.empty() && arg[0] == '@') arg = File(arg.substr(1), arg == "@text.a0" ? NotAProgram() : std::string(7, 'x'));
    if (arg.starts_with("%missing")) arg = (Folder() / "missing.bin").string() + arg.substr(8);
    args.push_back(arg);
  }
  const Outcome run = Kestrel(args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
  EXPECT_TRUE(Untouched());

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
};

INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
