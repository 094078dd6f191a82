/*
 * Parses string tables from module resources and serves their texts by id, falling back to
 * Russian. ParseStringTable turns the text into an id-to-text map, and Table caches one parsed map
 * per module and language behind a lock. LoadString consults the interface language's map first,
 * then the Russian one. FormatString and FormatStringV do printf-style formatting into a
 * std::string.
 */
#include "platform/os/Strings.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <vector>

namespace os {
namespace {

bool Unescape(std::string_view in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out->push_back(in[i]);
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out->push_back('\n'); break;
      case 't': out->push_back('\t'); break;
      case '\\': out->push_back('\\'); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::map<uint32_t, std::string>> ParseStringTable(std::string_view text, std::string* error) {
  std::map<uint32_t, std::string> table;
  size_t lineNumber = 0;
  // Lines are split on '\n', and lineNumber counts blank and comment lines too, so reported
  // numbers match the file.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    // Strips a trailing CR so that files with CRLF endings parse the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](const char* why) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return fail("no tab after the id");
    uint32_t id = 0;
    // The id must fill everything before the tab, so "12 " or "-1" fail, and a value above
    // 4294967295 fails as out of range.
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
    if (ec != std::errc{} || ptr != line.data() + tab) return fail("the id is not a decimal number");
    std::string value;
    if (!Unescape(line.substr(tab + 1), &value)) return fail("bad escape in the text");
    // A repeated id rejects the whole table rather than keeping either text.
    if (!table.emplace(id, std::move(value)).second) return fail("the id appears twice");
  }
  // For example, the line "7\tHello\\n" yields id 7 mapped to "Hello" followed by a newline.
  return table;
}

namespace {

// The module's table of that language (empty when it has none), parsed once.
const std::map<uint32_t, std::string>& Table(ModuleHandle module, Language language) {
  static std::mutex lock;
  static std::map<std::pair<ModuleHandle, Language>, std::map<uint32_t, std::string>> parsed;
  std::lock_guard guard(lock);
  auto it = parsed.find({module, language});
  // A missing or malformed table is cached as an empty map, so a table registered later for the
  // same module and language is not seen.
  if (it == parsed.end()) {
    Resource r;
    std::optional<std::map<uint32_t, std::string>> table;
    if (FindResourceIn(module, kStringTableType, kStringTableId, language, &r))
      table = ParseStringTable({static_cast<const char*>(r.data), r.size}, nullptr);
    it = parsed.emplace(std::pair{module, language}, table ? std::move(*table) : std::map<uint32_t, std::string>{})
             .first;
  }
  return it->second;  // entries of a std::map stay where they are
}

// Returns a copy of the text rather than a reference into the cache.
std::optional<std::string> Find(const std::map<uint32_t, std::string>& table, uint32_t id) {
  const auto found = table.find(id);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<std::string> LoadString(ModuleHandle module, uint32_t id) {
  const Language language = UiLanguage();
  // For a non-Russian language the fallback works per string, so a partial table still yields the
  // Russian text for ids it lacks.
  if (language != Language::kRussian) {
    if (auto text = Find(Table(module, language), id)) return text;
  }
  return Find(Table(module, Language::kRussian), id);
}

std::string FormatStringV(const char* format, va_list args) {
  va_list copy;
  // The measuring call consumes a va_list, so it works on a copy and args stays usable for the
  // real write.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // A length of zero, or a negative length from an encoding error, gives an empty string. For
  // example, "%d items" with 12 measures 8 and allocates 9 bytes to hold the terminator.
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), static_cast<size_t>(length));
  }
  return out;
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatStringV(format, args);
  va_end(args);
  return out;
}

}  // namespace os
