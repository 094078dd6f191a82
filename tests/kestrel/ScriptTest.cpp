// Scripts: every line parsed before the first runs, the board kept between
// lines, the first failing line ends the script with its status.
#include <gtest/gtest.h>

#include "tests/kestrel/KestrelRig.h"

namespace kestrel_test {
namespace {

// Blank lines, whole-line comments and trailing "# ..." text are skipped, so the script runs just
// the write and the read, and the read sees the values the write left on the board.
TEST_F(KestrelTest, ScriptKeepsTheBoardBetweenLines) {
  Boot();
  const Outcome run = Kestrel({"script", "-"},
                          "write 0x00020000 0x11 0x22   # two words\n"
                          "\n"
                          "   # a comment line\n"
                          "read 0x00020000 2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "записано значений: 2, с адреса 0x00020000\n0x00020000: 0x00000011 0x00000022\n");
  EXPECT_EQ(Inspect().FpgaBytesReceived(), 98023u);  // set up once for the whole script
}

// The first line is valid and the second asks for 0 words; because every line is parsed first, the
// write never runs, nothing is printed and the error names the file and the line.
TEST_F(KestrelTest, BadLineAnywhereStopsTheScriptBeforeAnythingRuns) {
  Boot();
  const std::string script = File("bad.txt", "write 0x00020000 1\nread 0x00020000 0\n");
  const Outcome run = Kestrel({"script", script});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("bad.txt:2: COUNT"), std::string::npos) << run.err;
  EXPECT_TRUE(Untouched());
}

TEST_F(KestrelTest, FirstFailingLineEndsTheScriptWithItsStatus) {
  sim::BoardConfig board = Board();
  // The stuck line makes the fpga1 test fail, so the script stops with status 1 and the write on
  // the next line never reaches the board.
  board.faults.emifbStuckLine = sim::StuckLine{3, true};
  Boot({board});
  const Outcome run = Kestrel({"--json", "--board", "0", "script", "-"},
                          "test fpga1 --reports " + Folder().string() + "\nwrite 0x00020000 7\n");
  EXPECT_EQ(run.status, 1) << run.err;
  ASSERT_EQ(run.Objects().size(), 1u);
  EXPECT_EQ(run.Objects()[0]["passed"], false);
  EXPECT_NE(DspWord(0x00020000), 7u);
}

// label names the case, line is the script's second line, and named is text the error output must
// contain.
struct RefusedLine {
  const char* label;
  const char* line;
  const char* named;
};

// Cases print as their label.
void PrintTo(const RefusedLine& c, std::ostream* os) { *os << c.label; }

class RefusedScriptLineTest : public KestrelTest, public testing::WithParamInterface<RefusedLine> {};

TEST_P(RefusedScriptLineTest, IsBadUsage) {
  Boot();
  // A valid info line comes first, so Untouched shows the refusal happened before even that line
  // could run.
  const Outcome run = Kestrel({"script", "-"}, std::string("info\n") + GetParam().line + "\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
  EXPECT_TRUE(Untouched());
}

const RefusedLine kRefusedLines[] = {
    {"NestedScript", "script other.txt", "-:2: "},
    {"OtherBoard", "--board 1 info", "--board 1"},
    {"Help", "read --help", "--help"},
    {"UnclosedQuote", "load \"sample2.a0", "-:2: "},
};

// The label also becomes the instance's name in the test list.
INSTANTIATE_TEST_SUITE_P(Table, RefusedScriptLineTest, testing::ValuesIn(kRefusedLines),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrel_test
