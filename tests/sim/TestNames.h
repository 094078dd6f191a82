#pragma once
// Readable, stable names for table-driven test cases.

#include <cctype>
#include <string>
#include <string_view>

namespace simtest {

// Letters and digits kept, everything else as '_'; never empty.
inline std::string CaseName(std::string_view text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name.empty() ? "none" : name;
}

}  // namespace simtest
