/*
 * Table tests for the field-text parsers and for path shortening: each case pairs an input with
 * its expected optional value, and nullopt marks text that must be refused whole rather than
 * parsed in part.
 */
#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>

#include "mezzlib/FieldText.h"

namespace {

using vornex::ParseInteger;
using vornex::ParseReal;
using vornex::ParseRegisterNumber;
using vornex::ShortenPath;

TEST(FieldText, RegisterNumbersAreHexWithTheirPrefixOrDecimal) {
  struct Case {
    const char* text;
    std::optional<uint64_t> value;
  };
  // Surrounding spaces are tolerated, but a sign, a bare 0x, trailing junk or anything past 64
  // bits is refused; 0xFFFFFFFFFFFFFFFF is the largest value accepted.
  const Case cases[] = {
      {"0x3F", 0x3F},
      {"0X3f", 0x3F},
      {"63", 63},
      {"  0x10 ", 0x10},
      {"0", 0},
      {"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"0x1G", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"0x10000000000000000", std::nullopt},
      {"99999999999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRegisterNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldText, IntegersAreDecimalWithAnOptionalSign) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // 9223372036854775808 is one past the int64 maximum, so it is refused rather than wrapped; hex
  // and fractions are refused here too.
  const Case cases[] = {
      {"-20000000", -20000000}, {"+7", 7},       {" 42 ", 42},       {"0", 0},
      {"-", std::nullopt},      {"", std::nullopt}, {"1.5", std::nullopt}, {"0x10", std::nullopt},
      {"непрерывно", std::nullopt}, {"9223372036854775808", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldText, RealsAreWholeDecimalNumbers) {
  EXPECT_EQ(ParseReal("0.0037"), 0.0037);
  EXPECT_EQ(ParseReal(" 0.9375"), 0.9375);
  EXPECT_EQ(ParseReal("1e-3"), 0.001);
  // Infinity, NaN, a value that overflows a double (1e999) and trailing text all count as
  // failures.
  for (const char* bad : {"", "0.5x", "x", "inf", "nan", "1e999"}) EXPECT_EQ(ParseReal(bad), std::nullopt) << bad;
}

TEST(FieldText, LongPathsKeepTheirTailInFortyCharacters) {
  EXPECT_EQ(ShortenPath("/tmp/a.vornex"), "/tmp/a.vornex");
  const std::string forty(40, 'x');
  EXPECT_EQ(ShortenPath(forty), forty);
  // This path is 33 + 30 + 7 = 70 characters, so the result keeps its last 37 behind the three
  // dots, 40 in all; a path of exactly 40 stays whole.
  const std::string path = "/home/user/configurations/module/" + std::string(30, 'y') + ".vornex";
  const std::string shown = ShortenPath(path);
  EXPECT_EQ(shown.size(), 40u);
  EXPECT_EQ(shown.substr(0, 3), "...");
  EXPECT_EQ(shown.substr(3), path.substr(path.size() - 37));
  // Characters, not bytes: a Cyrillic name is not cut inside a letter.
  const std::string cyrillic = "/дом/" + std::string(20, 'z') + "/настройка_модуля_номер_один.vornex";
  const QString text = QString::fromStdString(ShortenPath(cyrillic));
  EXPECT_EQ(text.size(), 40);
  EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
}

}  // namespace
