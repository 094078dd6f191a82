#pragma once
// The language of the monitor's programs (the window program, the console,
// the Python module), chosen once at start, before the first text is loaded:
// an option that names it wins; otherwise the user's locale decides, read as
// the C library reads it for messages (LC_ALL, then LC_MESSAGES, then LANG,
// the first one set and not empty). A locale "en..." gives English; "ru...",
// "C", "POSIX", none, and every other language give Russian, the program's
// own.

#include <string_view>

#include "platform/os/Language.h"

namespace monitor {

// The language of the locale variables given (null or empty: not set).
os::Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The language of the process's environment.
os::Language LanguageOfEnvironment();

// Makes the language the process's: the resource look-ups of every module
// follow it from now on. name "en" or "ru" as the option gives it; an empty
// name takes the environment's. False, changing nothing, for any other name.
bool UseLanguage(std::string_view name);

}  // namespace monitor
