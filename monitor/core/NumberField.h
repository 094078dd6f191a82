#pragma once
// The numbers a user types into the monitor's fields: "0x" and hexadecimal
// digits, or a decimal number, within bounds. Knows nothing of windows, so the
// console program parses its arguments with the same rules.

#include <cstdint>
#include <optional>
#include <string_view>

namespace monitor {

// Longest text taken from a field; a longer one is no number of ours.
inline constexpr size_t kNumberFieldChars = 15;

// The value of text when it is a number with lower <= value <= upper
// (unsigned); nullopt otherwise. Blanks around the number are allowed; a sign,
// trailing characters, "0x" alone or more than kNumberFieldChars characters
// are not.
std::optional<uint32_t> ParseNumberField(std::string_view text, uint32_t lower, uint32_t upper);

}  // namespace monitor
