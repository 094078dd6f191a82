#pragma once
// Small text helpers the tests of files and of languages share.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// The whole file as bytes; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// True when UTF-8 text holds a Cyrillic letter: U+0400-U+04FF are the
// two-byte sequences whose lead byte is D0-D3, bytes no other character uses.
inline bool HasCyrillic(std::string_view utf8) {
  return std::any_of(utf8.begin(), utf8.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0xD0 && byte <= 0xD3;
  });
}

}  // namespace testing_support
