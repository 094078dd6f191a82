/*
 * Converts UTF-8 to Windows-1251 with one iconv call into a buffer sized to the input, then trims
 * the unused tail.
 */
#include "monitor/diagnostics/Cp1251.h"

#include <iconv.h>

#include <cerrno>

namespace monitor {

std::optional<std::string> ToCp1251(std::string_view utf8) {
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Windows-1251 never takes more bytes than UTF-8 for the same text.
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  // A character with no Windows-1251 form stops iconv, so the whole text is refused rather than
  // cut short.
  if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace monitor
