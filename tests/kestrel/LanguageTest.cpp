// The program's texts by language, as a user's locale chooses them. Russian
// (the locale C, POSIX, ru_*, none at all) must stay byte for byte what the
// program wrote before English came: every case below is compared with a
// copy kept from that build (data/ru). English must hold no Cyrillic letter
// and keep every JSON field a program compares.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/FileText.h"

extern char** environ;

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
  std::string Joined() const { return out + "--- stderr\n" + err + "--- status " + std::to_string(status) + "\n"; }
};

// Replaces every run of text that fits shape ('9' a digit, any other
// character itself) with mask.
std::string Masked(std::string text, std::string_view shape, std::string_view mask) {
  const auto fits = [&](size_t at) {
    for (size_t i = 0; i < shape.size(); ++i) {
      const char c = text[at + i];
      if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    return true;
  };
  for (size_t at = 0; at + shape.size() <= text.size(); ++at) {
    if (fits(at)) text.replace(at, shape.size(), mask);
  }
  return text;
}

// A report's date and time change from run to run.
std::string WithoutTimes(const std::string& text) {
  return Masked(Masked(text, "99.99.9999", "DD.MM.YYYY"), "99:99:99", "hh:mm:ss");
}

// The locale variables of a run: every other one is taken away.
using Locale = std::vector<std::pair<std::string, std::string>>;

class LanguageRig : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrel_language_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  Outcome Kestrel(const Locale& locale, const std::string& sim, const std::vector<std::string>& args) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry = *e;
      if (entry.starts_with("LANG=") || entry.starts_with("LC_") || entry.starts_with("LANGUAGE=") ||
          entry.starts_with("KESTREL_SIM="))
        continue;
      environment.emplace_back(entry);
    }
    for (const auto& [name, value] : locale) environment.push_back(name + "=" + value);
    environment.push_back("KESTREL_SIM=" + sim);
    const std::string program = std::string(KESTREL_BIN_FOLDER) + "/kestrel";
    const pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> envp;
      for (std::string& e : environment) envp.push_back(e.data());
      envp.push_back(nullptr);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      dup2(open("/dev/null", O_RDONLY), 0);
      dup2(open((folder_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open((folder_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.out = testing_support::FileText(folder_ / "out");
    run.err = testing_support::FileText(folder_ / "err");
    return run;
  }

  fs::path folder_;
};

struct TextCase {
  const char* name;  // data/ru/<name>.txt
  const char* sim;
  std::vector<std::string> args;
};

const TextCase kTextCases[] = {
    {"help", "", {"--help"}},
    {"chip-help", "", {"chip", "--help"}},
    {"info", "", {"info"}},
    {"info-json", "", {"--json", "info"}},
    {"test-all", "", {"test", "all"}},
    {"test-all-json", "", {"--json", "test", "all"}},
    {"bad-number", "", {"read", "0xZZ"}},
    {"bad-number-json", "", {"--json", "read", "0xZZ"}},
    {"unknown-command", "", {"frob"}},
    {"no-command", "", {}},
    {"unknown-test", "", {"test", "nosuch"}},
    {"no-mezzanine", "chips=0", {"test", "isl2"}},
    {"no-file", "", {"load", "/nonexistent.a0"}},
    {"not-a-file", "", {"dma", "write", "0x20000", "/etc"}},
};

struct ReportCase {
  const char* name;  // data/ru/<name>.htm
  const char* sim;
  const char* test;
};

const ReportCase kReportCases[] = {
    {"report-sdram-quick", "faults=sdram_bad_word:0x80123450", "sdram-quick"},
    {"report-adc-pci", "faults=fifo_drop:100", "adc-pci"},
};

// The locales that must give Russian: the variables in the order the C
// library reads them (LC_ALL over LC_MESSAGES over LANG).
const Locale kRussianLocales[] = {
    {{"LANG", "C"}},
    {{"LANG", "ru_RU.UTF-8"}},
    {},
    {{"LANG", "POSIX"}},
    {{"LANG", "de_DE.UTF-8"}},
    {{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}},
    {{"LC_MESSAGES", "C"}, {"LANG", "en_US.UTF-8"}},
};

const Locale kEnglish{{"LANG", "en_US.UTF-8"}};

class RussianTextTest : public LanguageRig, public testing::WithParamInterface<Locale> {};

TEST_P(RussianTextTest, EveryTextIsTheOneWrittenBeforeEnglish) {
  for (const TextCase& c : kTextCases) {
    const Outcome run = Kestrel(GetParam(), c.sim, c.args);
    EXPECT_EQ(run.Joined(),
              testing_support::FileText(fs::path(KESTREL_TEST_DATA) / "ru" / (std::string(c.name) + ".txt")))
        << c.name;
  }
}

TEST_P(RussianTextTest, ReportsAreTheOnesWrittenBeforeEnglish) {
  for (const ReportCase& c : kReportCases) {
    const fs::path reports = folder_ / c.name;
    fs::create_directories(reports);
    const Outcome run = Kestrel(GetParam(), c.sim, {"test", c.test, "--reports", reports.string()});
    ASSERT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(std::distance(fs::directory_iterator(reports), fs::directory_iterator()), 1) << c.name;
    const fs::path report = fs::directory_iterator(reports)->path();
    EXPECT_EQ(WithoutTimes(testing_support::FileText(report)),
              testing_support::FileText(fs::path(KESTREL_TEST_DATA) / "ru" / (std::string(c.name) + ".htm")))
        << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, RussianTextTest, testing::ValuesIn(kRussianLocales));

int GoldenStatus(const std::string& golden) {
  const size_t at = golden.rfind("--- status ");
  return at == std::string::npos ? -1 : std::stoi(golden.substr(at + 11));
}

// The fields of a JSON reply that carry a text for people; every other field
// is an interface and stays the same in every language.
nlohmann::json WithoutTexts(nlohmann::json object) {
  for (const char* field : {"error", "help"}) object.erase(field);
  return object;
}

using EnglishTextTest = LanguageRig;

TEST_F(EnglishTextTest, EveryTextIsEnglishAndTheJsonInterfaceStays) {
  for (const TextCase& c : kTextCases) {
    const Outcome run = Kestrel(kEnglish, c.sim, c.args);
    const std::string golden =
        testing_support::FileText(fs::path(KESTREL_TEST_DATA) / "ru" / (std::string(c.name) + ".txt"));
    EXPECT_FALSE(testing_support::HasCyrillic(run.out + run.err)) << c.name << "\n" << run.Joined();
    EXPECT_EQ(run.status, GoldenStatus(golden)) << c.name;
    EXPECT_EQ(run.out.empty(), golden.starts_with("--- stderr")) << c.name;
    if (std::find(c.args.begin(), c.args.end(), "--json") == c.args.end()) continue;
    const nlohmann::json russian = nlohmann::json::parse(golden.substr(0, golden.find('\n')));
    const nlohmann::json english = nlohmann::json::parse(run.out);
    EXPECT_EQ(WithoutTexts(english), WithoutTexts(russian)) << c.name;
    EXPECT_EQ(english.contains("error"), russian.contains("error")) << c.name;
  }
}

TEST_F(EnglishTextTest, ReportsAreEnglishWindows1251WithCrLf) {
  for (const ReportCase& c : kReportCases) {
    const fs::path reports = folder_ / c.name;
    fs::create_directories(reports);
    const Outcome run = Kestrel(kEnglish, c.sim, {"test", c.test, "--reports", reports.string()});
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string report = testing_support::FileText(fs::directory_iterator(reports)->path());
    const std::string russian =
        testing_support::FileText(fs::path(KESTREL_TEST_DATA) / "ru" / (std::string(c.name) + ".htm"));
    // English needs nothing outside ASCII, which Windows-1251 keeps as it is.
    EXPECT_TRUE(std::all_of(report.begin(), report.end(), [](char ch) { return (ch & 0x80) == 0; })) << c.name;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), std::count(russian.begin(), russian.end(), '\n'))
        << c.name << ": the same lines";
    EXPECT_EQ(report.find("\n"), report.find("\r\n") + 1) << c.name;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), std::count(report.begin(), report.end(), '\r'));
    EXPECT_NE(report.find("<title>KESTREL-01 test report</title>"), std::string::npos) << c.name;
  }
}

// The option names the language whatever the locale says, and a name it does
// not know is refused before anything runs.
TEST_F(EnglishTextTest, TheOptionOverridesTheLocale) {
  const std::string info = testing_support::FileText(fs::path(KESTREL_TEST_DATA) / "ru" / "info.txt");
  EXPECT_EQ(Kestrel(kEnglish, "", {"--lang", "ru", "info"}).Joined(), info);
  EXPECT_EQ(Kestrel(kEnglish, "", {"--lang=ru", "info"}).Joined(), info);
  const Outcome english = Kestrel({{"LANG", "ru_RU.UTF-8"}}, "", {"info", "--lang", "en"});
  EXPECT_EQ(english.status, 0);
  EXPECT_NE(english.out.find("board 0: configuration 1"), std::string::npos) << english.out;
  const Outcome bad = Kestrel(kEnglish, "", {"--lang", "de", "info"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "kestrel: --lang \"de\": en or ru expected\n");
  // A script runs in the program's language: a line cannot change it.
  std::ofstream(folder_ / "script") << "--lang ru info\n";
  const Outcome script = Kestrel(kEnglish, "", {"script", (folder_ / "script").string()});
  EXPECT_EQ(script.status, 2);
  EXPECT_NE(script.err.find("--lang is not run in a script"), std::string::npos) << script.err;
}

}  // namespace
}  // namespace kestrel_test
