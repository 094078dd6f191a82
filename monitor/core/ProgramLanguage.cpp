/*
 * Turns the locale variables or an option's name into the process's UI language.
 * LanguageOfEnvironment reads the variables and passes them to LanguageOfLocale, and UseLanguage
 * sets the result.
 */
#include "monitor/core/ProgramLanguage.h"

#include <cstdlib>

namespace monitor {

os::Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // The variables are checked in this order, and a null or empty one counts as unset, so LC_ALL=""
  // falls through to LC_MESSAGES.
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    // The first one set decides, even when it names another language.
    return std::string_view(value).starts_with("en") ? os::Language::kEnglish : os::Language::kRussian;
  }
  return os::Language::kRussian;
}

os::Language LanguageOfEnvironment() {
  return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool UseLanguage(std::string_view name) {
  const std::optional<os::Language> language = name.empty() ? LanguageOfEnvironment() : os::LanguageFromTag(name);
  if (!language) return false;
  os::SetUiLanguage(*language);
  return true;
}

}  // namespace monitor
