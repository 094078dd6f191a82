#pragma once
// The file types the pages offer for configurations in their open and save
// dialogs, and the chip page's choice of reader by file extension.

#include <cstdint>
#include <span>

#include "mezzlib/vornex.h"

namespace vornex {

struct FileFilter {
  uint32_t description;  // string id in the library's table, in the user's language
  const char* pattern;
};

struct ConfigFileType {
  std::span<const FileFilter> open;
  std::span<const FileFilter> save;
  const char* defaultExtension;
};

const ConfigFileType& ModuleFileType();
const ConfigFileType& ChipFileType();
const ConfigFileType& ChannelFileType();

// Reads a chip configuration by the file's extension, compared exactly: "bat"
// is a register script, "isl" a chip record; anything else fails. A script
// names only some words, so the caller passes the configuration to start from
// (the chip page starts from the chip's stored configuration).
int32_t ReadChipConfigFile(const char* path, ChipConfig* config);

}  // namespace vornex
