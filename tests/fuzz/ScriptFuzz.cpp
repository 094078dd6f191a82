// Fuzz target for "wr216" register scripts: the fuzzer's bytes follow enough
// sound lines to make a whole script. A refused script leaves the configuration
// as it was and names a line of the file; an accepted one, written out again
// register by register, reads back to the same configuration.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mezzlib/ScriptReader.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

constexpr char kSoundLine[] = "wr216 0x0 0 0xF800 0x0\n";

std::string Padding() {
  std::string text;
  for (int i = 0; i < vornex::kScriptLines; ++i) text += kSoundLine;
  return text;
}

void AddWrite(std::string* text, uint32_t address, uint32_t value) {
  char line[64];
  std::snprintf(line, sizeof line, "wr216 0x0 0 0x%X 0x%X\n", address, value);
  *text += line;
}

// Every register the configuration holds, as one script.
std::string Written(ChipConfig* config) {
  std::string text;
  for (uint32_t address = 0xF800; address <= 0xF83F; ++address) AddWrite(&text, address, *vornex::ScriptTarget(config, address));
  for (uint32_t channel = 0; channel < 4; ++channel) {
    for (uint32_t offset = 0; offset < 0x500; ++offset) {
      if (uint32_t* word = vornex::ScriptTarget(config, (channel << 12) | offset)) AddWrite(&text, (channel << 12) | offset, *word);
    }
  }
  return text;
}

void Fill(ChipConfig* config, unsigned char pattern) { std::memset(config, pattern, sizeof *config); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchPath("script");
  static const std::string padding = Padding();
  std::string text = padding;
  text.append(reinterpret_cast<const char*>(data), size);
  fuzz::WriteWhole(path, text.data(), text.size());

  auto config = std::make_unique<ChipConfig>();
  auto before = std::make_unique<ChipConfig>();
  Fill(config.get(), 0xA5);
  Fill(before.get(), 0xA5);
  std::string error;
  if (vornex::ReadScriptFile(path.c_str(), config.get(), &error) != VORNEX_S_OK) {
    if (std::memcmp(config.get(), before.get(), sizeof *config) != 0) __builtin_trap();
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  const std::string again = Written(config.get());
  fuzz::WriteWhole(path, again.data(), again.size());
  auto reread = std::make_unique<ChipConfig>();
  Fill(reread.get(), 0x5A);
  reread->size = config->size;  // a script never names the size word
  if (vornex::ReadScriptFile(path.c_str(), reread.get(), &error) != VORNEX_S_OK) __builtin_trap();
  // Channel size words are not registers either.
  for (int c = 0; c < 4; ++c) reread->channels[c].size = config->channels[c].size;
  if (std::memcmp(config.get(), reread.get(), sizeof *config) != 0) __builtin_trap();
  return 0;
}
