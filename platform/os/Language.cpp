/*
 * Holds the process-wide interface language in one atomic value and converts it to and from
 * two-letter tags.
 */
#include "platform/os/Language.h"

#include <atomic>

namespace os {
namespace {

std::atomic<Language> g_language{Language::kRussian};

}  // namespace

Language UiLanguage() { return g_language.load(std::memory_order_relaxed); }

void SetUiLanguage(Language language) { g_language.store(language, std::memory_order_relaxed); }

// Any value other than kEnglish gives "ru". LanguageFromTag matches only exact lower-case tags, so
// "EN" yields nullopt.
const char* LanguageTag(Language language) { return language == Language::kEnglish ? "en" : "ru"; }

std::optional<Language> LanguageFromTag(std::string_view tag) {
  if (tag == "ru") return Language::kRussian;
  if (tag == "en") return Language::kEnglish;
  return std::nullopt;
}

}  // namespace os
