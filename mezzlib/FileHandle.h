#pragma once
// A C stream that closes itself, for the readers that only read.

#include <cstdio>
#include <memory>

namespace vornex {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

inline FileHandle OpenFile(const char* path, const char* mode) {
  return FileHandle(path ? std::fopen(path, mode) : nullptr);
}

}  // namespace vornex
