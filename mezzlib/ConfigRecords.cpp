#include "mezzlib/ConfigRecords.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "mezzlib/FileHandle.h"
#include "platform/os/Resources.h"

namespace vornex {
namespace {

// A source of little-endian words: a file or a resource's bytes.
class WordReader {
 public:
  explicit WordReader(std::FILE* file) : file_(file) {}
  WordReader(const void* data, size_t size) : bytes_(static_cast<const unsigned char*>(data)), left_(size) {}

  bool Read(uint32_t* word) {
    unsigned char b[4];
    if (file_) {
      if (std::fread(b, 1, 4, file_) != 4) return false;
    } else {
      if (left_ < 4) return false;
      std::copy(bytes_, bytes_ + 4, b);
      bytes_ += 4;
      left_ -= 4;
    }
    *word = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool Read(uint32_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (!Read(&words[i])) return false;
    }
    return true;
  }
  bool ReadVersion() {
    uint32_t version = 0;
    return Read(&version) && version <= kRecordVersion;
  }

 private:
  std::FILE* file_ = nullptr;
  const unsigned char* bytes_ = nullptr;
  size_t left_ = 0;
};

class WordWriter {
 public:
  explicit WordWriter(std::FILE* file) : file_(file) {}
  void Write(uint32_t word) {
    const unsigned char b[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    ok_ = ok_ && std::fwrite(b, 1, 4, file_) == 4;
  }
  void Write(const uint32_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i) Write(words[i]);
  }
  bool ok() const { return ok_; }

 private:
  std::FILE* file_;
  bool ok_ = true;
};

bool Read(WordReader& in, ChannelConfig* c) {
  return in.ReadVersion() && in.Read(&c->size) && in.Read(c->control, 29) && in.Read(c->instructions, 128) &&
         in.Read(c->coefficients, 192);
}

bool Read(WordReader& in, ChipConfig* c) {
  if (!in.ReadVersion() || !in.Read(&c->size) || !in.Read(c->globals, 64)) return false;
  for (ChannelConfig& channel : c->channels) {
    if (!Read(in, &channel)) return false;
  }
  return true;
}

bool Read(WordReader& in, ModuleConfig* c) {
  if (!in.ReadVersion() || !in.Read(&c->size) || !in.Read(c->moduleWords, 20) || !in.Read(c->spare, 236)) return false;
  for (ChipConfig& chip : c->chips) {
    if (!Read(in, &chip)) return false;
  }
  return true;
}

void Write(WordWriter& out, const ChannelConfig& c) {
  out.Write(kRecordVersion);
  out.Write(c.size);
  out.Write(c.control, 29);
  out.Write(c.instructions, 128);
  out.Write(c.coefficients, 192);
}

void Write(WordWriter& out, const ChipConfig& c) {
  out.Write(kRecordVersion);
  out.Write(c.size);
  out.Write(c.globals, 64);
  for (const ChannelConfig& channel : c.channels) Write(out, channel);
}

void Write(WordWriter& out, const ModuleConfig& c) {
  out.Write(kRecordVersion);
  out.Write(c.size);
  out.Write(c.moduleWords, 20);
  out.Write(c.spare, 236);
  for (const ChipConfig& chip : c.chips) Write(out, chip);
}

template <typename Config>
int32_t ReadFile(const char* path, Config* config) {
  const FileHandle file = OpenFile(path, "rb");
  if (!file) return VORNEX_E_FAIL;
  WordReader in(file.get());
  return Read(in, config) ? VORNEX_S_OK : VORNEX_E_FAIL;
}

template <typename Config>
int32_t ReadResource(std::string_view type, int32_t id, Config* config) {
  os::Resource resource;
  if (!os::FindResource(os::ExecutableModule(), type, static_cast<uint32_t>(id) & 0xFFFF, &resource)) {
    return VORNEX_E_FAIL;
  }
  WordReader in(resource.data, resource.size);
  return Read(in, config) ? VORNEX_S_OK : VORNEX_E_FAIL;
}

template <typename Config>
int32_t WriteFile(const char* path, const Config& config) {
  if (!path) return VORNEX_E_FAIL;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return VORNEX_E_FAIL;
  char buffer[4096];
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
  WordWriter out(file);
  Write(out, config);
  const bool closed = std::fclose(file) == 0;
  return out.ok() && closed ? VORNEX_S_OK : VORNEX_E_FAIL;
}

}  // namespace

int32_t ReadRecordFile(const char* path, ModuleConfig* config) { return ReadFile(path, config); }
int32_t ReadRecordFile(const char* path, ChipConfig* config) { return ReadFile(path, config); }
int32_t ReadRecordFile(const char* path, ChannelConfig* config) { return ReadFile(path, config); }

int32_t ReadRecordResource(int32_t id, ModuleConfig* config) { return ReadResource(kModuleResourceType, id, config); }
int32_t ReadRecordResource(int32_t id, ChipConfig* config) { return ReadResource(kProgramResourceType, id, config); }
int32_t ReadRecordResource(int32_t id, ChannelConfig* config) { return ReadResource(kProgramResourceType, id, config); }

int32_t WriteRecordFile(const char* path, const ModuleConfig& config) { return WriteFile(path, config); }
int32_t WriteRecordFile(const char* path, const ChipConfig& config) { return WriteFile(path, config); }
int32_t WriteRecordFile(const char* path, const ChannelConfig& config) { return WriteFile(path, config); }

}  // namespace vornex
