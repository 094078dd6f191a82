#include "mezzlib/ConfigFileTypes.h"

#include <string_view>

#include "mezzlib/ConfigRecords.h"
#include "mezzlib/ScriptReader.h"

namespace vornex {
namespace {

constexpr FileFilter kAllFiles{10430, "*.*"};
constexpr FileFilter kModuleFilters[] = {{10431, "*.vornex"}, kAllFiles};
constexpr FileFilter kChipOpenFilters[] = {{10432, "*.isl"}, {10433, "*.bat"}, kAllFiles};
constexpr FileFilter kChipSaveFilters[] = {{10432, "*.isl"}, kAllFiles};
constexpr FileFilter kChannelFilters[] = {{10434, "*.flt"}, kAllFiles};

std::string_view Extension(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

const ConfigFileType& ModuleFileType() {
  static const ConfigFileType type{kModuleFilters, kModuleFilters, "vornex"};
  return type;
}

const ConfigFileType& ChipFileType() {
  static const ConfigFileType type{kChipOpenFilters, kChipSaveFilters, "isl"};
  return type;
}

const ConfigFileType& ChannelFileType() {
  static const ConfigFileType type{kChannelFilters, kChannelFilters, "flt"};
  return type;
}

int32_t ReadChipConfigFile(const char* path, ChipConfig* config) {
  if (!path) return VORNEX_E_FAIL;
  const std::string_view extension = Extension(path);
  if (extension == "bat") return ReadScriptFile(path, config);
  if (extension == "isl") return ReadRecordFile(path, config);
  return VORNEX_E_FAIL;
}

}  // namespace vornex
