#pragma once
// How the pages read numbers typed into their fields and how they show a
// file path in a short field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornex {

// A register address or value: "0x" followed by hexadecimal digits, or a
// decimal number; blanks around it are allowed, nothing else. Empty for any
// other text, "0x" alone, a sign, or a value above 64 bits.
std::optional<uint64_t> ParseRegisterNumber(std::string_view text);

// A decimal integer with an optional sign; empty for any other text or one
// that does not fit 64 bits.
std::optional<int64_t> ParseInteger(std::string_view text);

// A decimal real ("0.0037", "1e-3"); empty for any other text.
std::optional<double> ParseReal(std::string_view text);

// The path as it fits a field of width characters: whole when short enough,
// else "..." and the path's tail (counted in characters, not bytes).
std::string ShortenPath(const std::string& path, size_t width = 40);


}  // namespace vornex
