#pragma once
// A scratch file per fuzzing process, for readers that take a path.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace fuzz {

inline std::string ScratchPath(const char* name) {
  return "/tmp/kestrel_fuzz_" + std::to_string(::getpid()) + "_" + name;
}

inline void WriteWhole(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) __builtin_trap();
  if (size && std::fwrite(data, 1, size, f) != size) __builtin_trap();
  std::fclose(f);
}

}  // namespace fuzz
