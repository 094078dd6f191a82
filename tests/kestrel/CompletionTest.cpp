// What the package takes from the program itself: its version, and the bash
// completion written from its command line, tried in bash as a user's Tab
// would (commands, groups, test names, options, files and folders).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/console/ConsoleTests.h"
#include "tests/kestrel/KestrelRig.h"
#include "tests/support/ShellRun.h"

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

// The text form is exactly "kestrel " plus the version macro and a newline. The JSON form is an
// object with exactly these two fields, and neither form may set up the board.
TEST_F(KestrelTest, VersionIsPrintedAsTextAndAsJson) {
  Boot();
  const Outcome text = Kestrel({"--version"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "kestrel " KESTREL_VERSION "\n");
  const Outcome json = Kestrel({"--json", "--version"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.Object(), (nlohmann::json{{"command", "version"}, {"version", KESTREL_VERSION}}));
  EXPECT_NE(Kestrel({"--help"}).out.find("--version"), std::string::npos);
  EXPECT_TRUE(Untouched());
}

// One completion case: the words typed so far and the sorted completions bash should offer.
struct Tab {
  const char* label;
  std::vector<std::string> words;  // the line up to the cursor, the last word being completed; "%": the folder
  std::string expected;            // the completions, one a line
};

// Makes gtest print each case by its label.
void PrintTo(const Tab& c, std::ostream* os) { *os << c.label; }

class CompletionTest : public KestrelTest, public testing::WithParamInterface<Tab> {};

// In both words and expected, "%" is replaced by the test folder. An empty last word asks for
// completions of nothing typed yet.
const Tab kTabs[] = {
    {"Command", {"te"}, "test\n"},
    {"CommandAfterAnOptionWithItsValue", {"--board", "1", "mod"}, "module\n"},
    {"CommandAfterAFlag", {"--json", "te"}, "test\n"},
    {"FileAfterAFlagOfTheCommand", {"load", "--start", "%/sa"}, "%/samples.a0\n"},
    {"CommandOfAGroup", {"dma", "r"}, "read\n"},
    {"TestNames", {"test", "isl"}, "isl1\nisl2\nisl3\nisl4\n"},
    {"TestNamesAfterAnother", {"test", "fpga1", "fp"}, "fpga1\nfpga2\n"},
    {"OptionsOfACommand", {"chip", "load", "--c"}, "--channel\n"},
    {"ProgramOptionsWithoutTheHiddenOne", {"--"}, "--board\n--help\n--json\n--lang\n--version\n"},
    {"ReportsTakeAFolder", {"test", "--reports", "%/s"}, "%/sub\n"},
    {"OutTakesAFile", {"dma", "read", "0", "4", "--out", "%/s"}, "%/samples.a0\n%/sub\n"},
    {"ProgramFileOfLoad", {"load", "%/sa"}, "%/samples.a0\n"},
    {"LoopTakesANumber", {"test", "--loop", ""}, ""},
};

// The completion script is written to a file. The "sub" folder and "samples.a0" file are created
// so that file and folder completions have known entries.
TEST_P(CompletionTest, TabCompletesWhatTheProgramTakes) {
  Boot();
  const Outcome written = Kestrel({"--bash-completion"});
  ASSERT_EQ(written.status, 0);
  const fs::path script = Folder() / "kestrel.bash";
  std::ofstream(script) << written.out;
  fs::create_directories(Folder() / "sub");
  std::ofstream(Folder() / "samples.a0") << "x";
  // Each "%" is replaced by the folder path. The search resumes after the inserted path, so a "%"
  // inside the path itself is never replaced again; for example, "%/sa" becomes "<folder>/sa".
  const auto place = [this](std::string word) {
    const std::string folder = Folder().string();
    for (size_t at = word.find('%'); at != std::string::npos; at = word.find('%', at + folder.size()))
      word.replace(at, 1, folder);
    return word;
  };
  std::string line = "kestrel";
  // Each word is single-quoted, so an empty word still appears as '' and becomes the last
  // COMP_WORDS entry.
  for (const std::string& word : GetParam().words) line += " '" + place(word) + "'";
  // COMP_WORDS as bash splits the line; the last word is the one under the cursor.
  const testing_support::ShellRun run = testing_support::RunShell(
      "bash -c 'source \"$0\"; eval \"COMP_WORDS=($1)\"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
      "_kestrel 2>/dev/null; [ ${#COMPREPLY[@]} -eq 0 ] || printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort' '" +
      script.string() + "' \"" + line + "\"");
  // An empty COMPREPLY makes the test succeed with no output. Otherwise the replies are sorted, so
  // the expected text does not depend on the order the script returns them in.
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, place(GetParam().expected)) << written.out;
}

INSTANTIATE_TEST_SUITE_P(Table, CompletionTest, testing::ValuesIn(kTabs),
                         [](const auto& info) { return std::string(info.param.label); });

// Every registered console test name must appear after a space. The hidden option must have no
// case branch, and _kestrel must be registered for kestrel. Inside a script the option is refused
// with status 2.
TEST_F(KestrelTest, CompletionNamesEveryTestAndHidesItsOwnOption) {
  Boot();
  const Outcome written = Kestrel({"--bash-completion"});
  ASSERT_EQ(written.status, 0);
  for (const console::ConsoleTest& test : console::ConsoleTests())
    EXPECT_NE(written.out.find(std::string(" ") + test.name), std::string::npos) << test.name;
  EXPECT_EQ(written.out.find("--bash-completion)"), std::string::npos);
  EXPECT_NE(written.out.find("complete -F _kestrel kestrel"), std::string::npos);
  EXPECT_EQ(Kestrel({"script", "-"}, "--bash-completion\n").status, 2);
}

}  // namespace
}  // namespace kestrel_test
