#pragma once
// The language of the user interface, as the target platform keeps it for a
// process: one value, set once at start, read by every resource look-up.
// Russian is the language the resources are written in; another language's
// resources sit beside them in the same module and fall back to Russian.

#include <optional>
#include <string_view>

namespace os {

enum class Language { kRussian, kEnglish };

// The process's language (Russian until a program sets another).
Language UiLanguage();
void SetUiLanguage(Language language);

// "ru" / "en": the names the option, the resource tables and Qt's translation files use.
const char* LanguageTag(Language language);
std::optional<Language> LanguageFromTag(std::string_view tag);

}  // namespace os
