/*
 * Checks the string-table parser and LoadString. Comments and malformed lines are handled, errors
 * begin with the line number, and look-ups miss for modules without a table and for absent ids.
 */
#include <gtest/gtest.h>

#include "platform/os/Strings.h"

extern "C" os::ModuleHandle ResourceLibraryModule();

namespace {

TEST(StringTable, ParsesIdsTextsAndEscapes) {
  std::string error;
  // The CR before the first entry's newline is not part of its text. Backslash-n, backslash-t and
  // a double backslash become a newline, a tab and a backslash.
  const auto table = os::ParseStringTable("# comment\n\n10000\tОшибка\\nстрока\r\n10001\ta\\tb\\\\c\n", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->size(), 2u);
  EXPECT_EQ(table->at(10000), "Ошибка\nстрока");
  EXPECT_EQ(table->at(10001), "a\tb\\c");
}

TEST(StringTable, MalformedLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"10000 no tab\n", "line 1: no tab"},
      {"\n1x0\ttext\n", "line 2: the id"},
      {"5\tbad \\q escape\n", "line 1: bad escape"},
      {"5\tone\n5\ttwo\n", "line 2: the id appears twice"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(os::ParseStringTable(c.text, &error)) << c.text;
    // rfind from position 0 matches only at the start, so the error must begin with the expected
    // text.
    EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
  }
}

TEST(StringTable, LoadStringFromAModuleWithoutATableFindsNothing) {
  EXPECT_FALSE(os::LoadString(ResourceLibraryModule(), 1)) << "the test library has no table";
  EXPECT_FALSE(os::LoadString(os::ExecutableModule(), 10000)) << "the executable's table has no such id";
}

}  // namespace
