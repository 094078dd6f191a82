// The monitor's command line: "/board " and one character naming the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/app/CMonitorApp.h"
#include "monitor/core/CommandLine.h"

using namespace monitor;

namespace {

// One row of the board-option table: the name becomes the test's name, the line goes to
// ParseBoardOption, and board and valid are what the parse must return. Refused lines expect board
// 0.
struct BoardCase {
  const char* name;
  const char* line;
  int32_t board;
  bool valid;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class BoardOptionTest : public testing::TestWithParam<BoardCase> {};

// Both fields are checked for every row, so a refused option must also leave the board at 0.
TEST_P(BoardOptionTest, SelectsTheBoard) {
  const BoardOption o = ParseBoardOption(GetParam().line);
  EXPECT_EQ(o.valid, GetParam().valid);
  EXPECT_EQ(o.board, GetParam().board);
}

// The character after "/board " gives the zero-based index as that character minus '1': '1' gives
// 0, '9' gives 8, and '@' gives 15. '0' would give -1 and 'A' 16, and both are refused. Only the
// first "/board " counts. A line without the option, or "/board3" without the blank, is valid and
// keeps board 0. Anything other than one character followed by the end or a blank is refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, BoardOptionTest,
    testing::Values(BoardCase{"NoOption", "", 0, true}, BoardCase{"One", "/board 1", 0, true}, BoardCase{"Three", "/board 3", 2, true},
                    BoardCase{"Nine", "/board 9", 8, true}, BoardCase{"FirstOccurrence", "x /board 2 /board 5", 1, true},
                    BoardCase{"NoBlank", "/board3", 0, true},        // no blank: not the option
                    BoardCase{"TwoCharacters", "/board 37", 0, false},      // one character only: refused
                    BoardCase{"TwoDigitsOfBoardTwo", "/board 20", 0, false},  // would open board 2
                    BoardCase{"CharacterThenText", "/board 2x --more", 0, false},
                    BoardCase{"TwoBlanks", "/board  2", 0, false},
                    BoardCase{"OptionThenMore", "/board 2 --grab x", 1, true},
                    BoardCase{"LastIndex", "/board @", 15, true},      // the last index the rule reaches
                    BoardCase{"Zero", "/board 0", 0, false},      // index -1
                    BoardCase{"PastSixteen", "/board A", 0, false},      // index 16
                    BoardCase{"NothingAfter", "/board ", 0, false},       // nothing after the blank
                    BoardCase{"NotAscii", "/board \xD0\x91", 0, false}),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

// ParseArguments removes "--grab" and its folder and joins what remains with single blanks, so
// "/board" and "2" become "/board 2", which parses to board index 1.
TEST(CommandLine, GrabIsTakenOutAndTheRestIsTheCommandLine) {
  const char* argv[] = {"KESTREL_monitor", "--grab", "/tmp/pictures", "/board", "2"};
  const CMonitorApp::Options o = CMonitorApp::ParseArguments(5, argv).options;
  ASSERT_TRUE(o.grabDir);
  EXPECT_EQ(*o.grabDir, "/tmp/pictures");
  EXPECT_EQ(o.commandLine, "/board 2");
  EXPECT_EQ(ParseBoardOption(o.commandLine).board, 1);
  const char* plain[] = {"KESTREL_monitor"};
  // Without --grab the optional folder stays empty.
  EXPECT_FALSE(CMonitorApp::ParseArguments(1, plain).options.grabDir);
}

// "--lang" may follow the board arguments and is removed in the same way. An empty language means
// none was asked for.
TEST(CommandLine, LanguageIsTakenOutAndTheRestIsTheCommandLine) {
  const char* argv[] = {"KESTREL_monitor", "/board", "2", "--lang", "en"};
  const CMonitorApp::Arguments a = CMonitorApp::ParseArguments(5, argv);
  EXPECT_EQ(a.language, "en");
  EXPECT_EQ(a.options.commandLine, "/board 2");
  const char* plain[] = {"KESTREL_monitor"};
  EXPECT_EQ(CMonitorApp::ParseArguments(1, plain).language, "") << "the locale's";
}

// Each row gives argv and the help, version and error results it must produce. A fragment of ""
// expects no error at all.
TEST(CommandLine, HelpVersionAndMalformedOptionsStartNothing) {
  struct Case {
    std::vector<const char*> argv;
    bool help;
    bool version;
    const char* error;  // a part of the message, or "" for none
  };
  const Case cases[] = {
      {{"KESTREL_monitor", "--help"}, true, false, ""},
      {{"KESTREL_monitor", "/board", "2", "-h"}, true, false, ""},
      {{"KESTREL_monitor", "--version"}, false, true, ""},
      {{"KESTREL_monitor", "--grab"}, false, false, "--grab needs a folder"},
      {{"KESTREL_monitor", "--grab", ""}, false, false, "--grab needs a folder"},
      {{"KESTREL_monitor", "--grap", "/tmp/x"}, false, false, "unknown option '--grap'"},
      {{"KESTREL_monitor", "--versions"}, false, false, "unknown option '--versions'"},
      {{"KESTREL_monitor", "/board", "2"}, false, false, ""},
      {{"KESTREL_monitor", "--lang"}, false, false, "--lang needs en or ru"},
      {{"KESTREL_monitor", "--lang", "de"}, false, false, "--lang needs en or ru"},
      {{"KESTREL_monitor", "--lang", "en", "/board", "2"}, false, false, ""},
  };
  // The argument count is taken from the vector so each row can have its own length.
  for (const Case& c : cases) {
    const CMonitorApp::Arguments o = CMonitorApp::ParseArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(o.help, c.help) << c.argv[1];
    EXPECT_EQ(o.version, c.version) << c.argv[1];
    // find("") matches any message, so this line only checks rows that expect an error. The next
    // line makes sure an empty fragment also means an empty error.
    EXPECT_NE(o.error.find(c.error), std::string::npos) << c.argv[1] << ": " << o.error;
    EXPECT_EQ(o.error.empty(), *c.error == 0) << c.argv[1];
  }
}

}  // namespace
