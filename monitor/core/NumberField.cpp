/*
 * Parses a field's text as a bounded 32-bit unsigned number. It checks the length, trims blanks
 * and tabs, chooses the base by the 0x prefix, then accumulates digit by digit in 64 bits.
 */
#include "monitor/core/NumberField.h"

namespace monitor {
namespace {

constexpr uint64_t kWordLimit = 0xFFFFFFFFull;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Every character a digit of base, the value no wider than 32 bits.
std::optional<uint32_t> Digits(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checking after each digit stops at the first step past 0xFFFFFFFF, before the 64-bit value
    // could overflow; "4294967296" fails on its last digit.
    if (value > kWordLimit) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<uint32_t> ParseNumberField(std::string_view text, uint32_t lower, uint32_t upper) {
  // The length is checked before trimming, so surrounding blanks count toward the
  // kNumberFieldChars limit.
  if (text.size() > kNumberFieldChars) return std::nullopt;
  text = Trim(text);
  const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const auto value = hex ? Digits(text.substr(2), 16) : Digits(text, 10);
  if (!value || *value < lower || *value > upper) return std::nullopt;
  return value;
}

}  // namespace monitor
