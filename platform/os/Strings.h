#pragma once
// String tables: a module's user-visible texts, keyed by number. They travel as
// the module's resource of type "STRINGS", id 1 (one per language): UTF-8 text, one entry a line,
//   <decimal id><TAB><text>
// with \n, \t and \\ as escapes in the text; blank lines and lines starting
// with '#' are ignored.

#include <cstdarg>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/Resources.h"

namespace os {

inline constexpr char kStringTableType[] = "STRINGS";
inline constexpr uint32_t kStringTableId = 1;

// Parses a table; a malformed line is reported through *error (line number and
// reason) and makes the result empty.
std::optional<std::map<uint32_t, std::string>> ParseStringTable(std::string_view text, std::string* error);

// The string with that id in the module's table of the process's language, else
// in its Russian table; nullopt when neither has it. Tables are parsed once.
std::optional<std::string> LoadString(ModuleHandle module, uint32_t id);

// printf-style formatting of a table text (the tables keep the C format rules).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

}  // namespace os
