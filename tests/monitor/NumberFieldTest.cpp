// The numbers of the monitor's fields: hexadecimal or decimal, within bounds,
// and everything else refused.
#include <gtest/gtest.h>

#include <optional>

#include "monitor/core/NumberField.h"

namespace {

using monitor::ParseNumberField;

// One row: the typed text, inclusive bounds lower..upper, and the result expected. nullopt means
// the field refuses the text.
struct FieldCase {
  const char* text;
  uint32_t lower, upper;
  std::optional<uint32_t> expected;
};

// Names each instance by its quoted text, so a failing row shows what was typed.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberFieldCases : public testing::TestWithParam<FieldCase> {};

TEST_P(NumberFieldCases, ParseAsTheFieldRulesSay) {
  const FieldCase& c = GetParam();
  // The whole optional is compared, so a wrongly accepted text and a wrong value both fail.
  EXPECT_EQ(ParseNumberField(c.text, c.lower, c.upper), c.expected) << '"' << c.text << '"';
}

// With lower 0 and this upper bound, only syntax and the 32-bit range can refuse a text.
constexpr uint32_t kAll = 0xFFFFFFFF;

// The hex prefix may be either case, and blanks around the number are accepted but not inside it.
// Length is checked on the text: "12" padded to 15 characters is accepted, padded to 16 refused.
// Values above 32 bits are refused. Bounds are inclusive: 1 and 0x40000 pass, 0 and 0x40001 do
// not.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberFieldCases,
    testing::Values(FieldCase{"0x10", 0, kAll, 16}, FieldCase{"16", 0, kAll, 16},
                    FieldCase{"0X1f", 0, kAll, 0x1F}, FieldCase{"0xFFFFFFFF", 0, kAll, kAll},
                    FieldCase{"4294967295", 0, kAll, kAll}, FieldCase{" 8 ", 1, 0x40000, 8},
                    FieldCase{"000000000000012", 0, kAll, 12},  // 15 characters
                    FieldCase{"0x40000", 1, 0x40000, 0x40000}, FieldCase{"1", 1, 0x40000, 1},
                    // refused
                    FieldCase{"", 0, kAll, std::nullopt}, FieldCase{"abc", 0, kAll, std::nullopt},
                    FieldCase{"0x", 0, kAll, std::nullopt}, FieldCase{"-1", 0, kAll, std::nullopt},
                    FieldCase{"12z", 0, kAll, std::nullopt}, FieldCase{"0x12g", 0, kAll, std::nullopt},
                    FieldCase{"0000000000000012", 0, kAll, std::nullopt},  // 16 characters
                    FieldCase{"0x100000000", 0, kAll, std::nullopt}, FieldCase{"4294967296", 0, kAll, std::nullopt},
                    FieldCase{"0", 1, 0x40000, std::nullopt}, FieldCase{"0x40001", 1, 0x40000, std::nullopt},
                    FieldCase{"0x0001FFFC", 0x00020000, kAll, std::nullopt}, FieldCase{"1 2", 0, kAll, std::nullopt}));

}  // namespace
