#pragma once
// UTF-8 text to the Windows-1251 code page, through the C library's iconv.

#include <optional>
#include <string>
#include <string_view>

namespace monitor {

// The text in Windows-1251; nullopt when a character has no place in it or the
// converter is missing.
std::optional<std::string> ToCp1251(std::string_view utf8);

}  // namespace monitor
