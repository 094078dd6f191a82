/*
 * Reads numbers typed into fields and shortens paths for display. Each parser trims spaces and
 * tabs and checks the characters itself. It then converts a copy with the C library and accepts
 * only a fully consumed result that does not overflow.
 */
#include "mezzlib/FieldText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vornex {
namespace {

std::string_view Trim(std::string_view text) {
  // Only space and tab count as blanks.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool AllOf(std::string_view text, int (*test)(int)) {
  // Empty text fails, which also turns away "0x" alone and an empty field.
  if (text.empty()) return false;
  for (char c : text)
    if (!test(static_cast<unsigned char>(c))) return false;
  return true;
}

// strtoull/strtoll over a copy (the view need not end in a terminator), the
// whole text consumed and no overflow.
template <typename T, typename Converter>
std::optional<T> Convert(std::string_view digits, int base, Converter convert) {
  const std::string copy(digits);
  char* end = nullptr;
  // errno is cleared first because the converter only sets ERANGE on overflow and otherwise leaves
  // any earlier value in place.
  errno = 0;
  const T value = convert(copy.c_str(), &end, base);
  if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint64_t> ParseRegisterNumber(std::string_view text) {
  text = Trim(text);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (!AllOf(digits, isxdigit)) return std::nullopt;
    return Convert<uint64_t>(digits, 16, std::strtoull);
  }
  if (!AllOf(text, isdigit)) return std::nullopt;
  return Convert<uint64_t>(text, 10, std::strtoull);
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  text = Trim(text);
  // The sign is skipped only for the character check; strtoll still reads it, so "-12" gives -12
  // and "+-1" fails.
  const std::string_view digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
  if (!AllOf(digits, isdigit)) return std::nullopt;
  return Convert<int64_t>(text, 10, std::strtoll);
}

std::optional<double> ParseReal(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // An overflowing value comes back infinite and is refused, as is any text strtod reads as
  // infinity or NaN.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string ShortenPath(const std::string& path, size_t width) {
  // Start offsets of the characters (UTF-8 lead bytes).
  std::vector<size_t> starts;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so every other byte starts one.
  for (size_t i = 0; i < path.size(); ++i)
    if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= width) return path;
  constexpr char kEllipsis[] = "...";
  const size_t keep = width > 3 ? width - 3 : 0;
  // Example: a 50-character path at width 40 keeps its last 37 characters after "...", 40
  // characters in all.
  return kEllipsis + path.substr(starts[starts.size() - keep]);
}


}  // namespace vornex
