// The language of the programs: from the locale the way the C library reads
// it for messages, overridden by the option.
#include <gtest/gtest.h>

#include <cstdlib>

#include "monitor/core/ProgramLanguage.h"

namespace {

using os::Language;

// One row of the table: the values of LC_ALL, LC_MESSAGES and LANG, in that order of priority,
// with nullptr for a variable that is unset, and the language expected from them.
struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language language;
};

// The rows show the rule. An unset or empty variable passes the choice to the next one, and the
// first variable that is set decides. The English names here give English, while C, POSIX,
// C.UTF-8, ru and de give Russian. For example, {nullptr, "C", "en_US.UTF-8"} is Russian because
// LC_MESSAGES is set to C before LANG is read.
TEST(ProgramLanguage, TheFirstLocaleVariableSetDecides) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, Language::kRussian},
      {nullptr, nullptr, "C", Language::kRussian},
      {nullptr, nullptr, "POSIX", Language::kRussian},
      {nullptr, nullptr, "C.UTF-8", Language::kRussian},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::kRussian},
      {nullptr, nullptr, "de_DE.UTF-8", Language::kRussian},
      {nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
      {nullptr, nullptr, "en_GB", Language::kEnglish},
      {nullptr, nullptr, "en", Language::kEnglish},
      {"", "", "en_US.UTF-8", Language::kEnglish},  // empty is not set
      {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", Language::kEnglish},
      {nullptr, "C", "en_US.UTF-8", Language::kRussian},
      {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::kRussian},
      {"en_US.UTF-8", "ru_RU.UTF-8", "C", Language::kEnglish},
      {"C", nullptr, "en_US.UTF-8", Language::kRussian},
  };
  for (const LocaleCase& c : cases) {
    // Unset values print as "-", so a failure names its row.
    EXPECT_EQ(monitor::LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

class UseLanguageTest : public testing::Test {
 protected:
  // The UI language and LC_ALL belong to the whole process, so each test is undone here and the
  // next one starts from Russian with LC_ALL unset.
  void TearDown() override {
    os::SetUiLanguage(Language::kRussian);
    unsetenv("LC_ALL");
  }
};

// First "ru" beats an English LC_ALL. Then "" means no option, so the locale gives English. With
// LC_ALL=C, "en" still gives English.
TEST_F(UseLanguageTest, TheOptionWinsOverTheLocale) {
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_TRUE(monitor::UseLanguage("ru"));
  EXPECT_EQ(os::UiLanguage(), Language::kRussian);
  EXPECT_TRUE(monitor::UseLanguage(""));
  EXPECT_EQ(os::UiLanguage(), Language::kEnglish) << "no option: the locale's";
  setenv("LC_ALL", "C", 1);
  EXPECT_TRUE(monitor::UseLanguage("en"));
  EXPECT_EQ(os::UiLanguage(), Language::kEnglish);
}

// Only the exact lowercase names are accepted. A rejected name returns false and leaves the
// English chosen first in place.
TEST_F(UseLanguageTest, AnUnknownNameChangesNothing) {
  EXPECT_TRUE(monitor::UseLanguage("en"));
  for (const char* name : {"de", "EN", "english", "en_US"}) {
    EXPECT_FALSE(monitor::UseLanguage(name)) << name;
    EXPECT_EQ(os::UiLanguage(), Language::kEnglish) << name;
  }
}

}  // namespace
