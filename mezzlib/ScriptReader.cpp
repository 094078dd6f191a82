#include "mezzlib/ScriptReader.h"

#include <cstdio>
#include <cstring>

#include "mezzlib/FileHandle.h"

namespace vornex {
namespace {

constexpr int kLineLength = 256;

}  // namespace

uint32_t* ScriptTarget(ChipConfig* config, uint32_t address) {
  if (address >= 0xF800 && address <= 0xF83F) return &config->globals[address - 0xF800];
  const uint32_t channel = address >> 12;
  const uint32_t offset = address & 0xFFF;
  if (channel > 3) return nullptr;
  ChannelConfig& c = config->channels[channel];
  if (offset <= 0x1C) return &c.control[offset];
  if (offset >= 0x100 && offset <= 0x17F) return &c.instructions[offset - 0x100];
  if (offset >= 0x440 && offset <= 0x4FF) return &c.coefficients[offset - 0x440];
  return nullptr;
}

int32_t ReadScriptFile(const char* path, ChipConfig* config) {
  const FileHandle file = OpenFile(path, "r");
  if (!file) return VORNEX_E_FAIL;
  char line[kLineLength];
  int lines = 0;
  while (std::fgets(line, sizeof line, file.get())) {
    // A line that does not fit the buffer is no register write.
    if (!std::strchr(line, '\n') && !std::feof(file.get())) return VORNEX_E_FAIL;
    unsigned board = 0;
    int chip = 0;
    unsigned address = 0;
    unsigned value = 0;
    if (std::sscanf(line, "wr216 0x%X %d 0x%X 0x%X", &board, &chip, &address, &value) != 4) return VORNEX_E_FAIL;
    uint32_t* word = ScriptTarget(config, address);
    if (!word) return VORNEX_E_FAIL;
    *word = value;
    ++lines;
  }
  return lines >= kScriptLines ? VORNEX_S_OK : VORNEX_E_FAIL;
}

}  // namespace vornex
