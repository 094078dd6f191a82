#include "monitor/core/ProgramImage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace monitor {
namespace {

constexpr uint32_t kImageBytes = kProgramImageWords * 4;
constexpr uint32_t kByteLimit = 0x100;

// What a character is to the line reader: a hex digit's value, or one of these.
enum : uint8_t { kBlank = 16, kControl = 17, kOther = 18 };

constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if (c >= '0' && c <= '9') {
      classes[c] = static_cast<uint8_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      classes[c] = static_cast<uint8_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      classes[c] = static_cast<uint8_t>(c - 'A' + 10);
    } else if (c == ' ' || (c >= '\t' && c <= '\r')) {
      classes[c] = kBlank;
    } else if (c < 0x20 || c == 0x7F) {
      classes[c] = kControl;
    } else {
      classes[c] = kOther;
    }
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kCharClasses = MakeCharClasses();

uint8_t ClassOf(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }
bool IsHexDigit(char c) { return ClassOf(c) < 16; }

const char* SkipBlanks(const char* p, const char* end) {
  while (p != end && ClassOf(*p) == kBlank) ++p;
  return p;
}

// Reads the hex digits at p. The value stops growing at limit, so a number of
// any length (leading zeros, or a run of digits in a binary file) is safe.
const char* ReadHex(const char* p, const char* end, uint32_t limit, uint32_t* value) {
  uint32_t v = 0;
  for (; p != end && IsHexDigit(*p); ++p) v = std::min(v * 16 + ClassOf(*p), limit);
  *value = v;
  return p;
}

// Past the next LF or ETX (the terminator is part of the line), or the end.
const char* ResourceLineEnd(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
  const char* stop = lf ? static_cast<const char*>(lf) : end;
  if (const void* etx = std::memchr(p, kProgramTextEnd, static_cast<size_t>(stop - p))) {
    stop = static_cast<const char*>(etx);
  }
  return stop == end ? end : stop + 1;
}

std::nullopt_t Refuse(ProgramParseError* error, size_t line, std::string reason) {
  if (error) *error = {line, std::move(reason)};
  return std::nullopt;
}

struct Fields {
  std::array<uint8_t, kProgramFieldsPerLine> bytes;
  int count = 0;
  bool wide = false;  // a field worth more than a byte stopped the reading
};

// Nearly every field is two digits and a blank: those skip the digit loop.
const char* ReadByteField(const char* p, const char* end, uint32_t* value) {
  if (end - p >= 3 && IsHexDigit(p[0]) && IsHexDigit(p[1]) && !IsHexDigit(p[2])) {
    *value = ClassOf(p[0]) * 16u + ClassOf(p[1]);
    return p + 2;
  }
  return ReadHex(p, end, kByteLimit, value);
}

// Up to 24 numbers separated by white space, up to the first field that is
// not one. A number glued to printable text ("04,") is not a number.
Fields ReadFields(const char* p, const char* end) {
  Fields fields;
  while (fields.count < kProgramFieldsPerLine) {
    p = SkipBlanks(p, end);
    uint32_t value = 0;
    const char* after = ReadByteField(p, end, &value);
    if (after == p || (after != end && ClassOf(*after) == kOther)) break;
    if (value >= kByteLimit) {
      fields.wide = true;
      break;
    }
    fields.bytes[fields.count++] = static_cast<uint8_t>(value);
    p = after;
  }
  return fields;
}

// The image as the lines build it: the buffer and the index of the next word.
class ImageBuilder {
 public:
  explicit ImageBuilder(ProgramParseError* error) : words_(kProgramImageWords), error_(error) {}

  // False when the line refuses the whole text; error then says why.
  bool AddLine(std::string_view line) {
    ++line_;
    const char* end = line.data() + line.size();
    const char* p = SkipBlanks(line.data(), end);
    if (p != end && *p == kProgramTextStart) p = SkipBlanks(p + 1, end);
    if (end - p > 2 && p[0] == '$' && p[1] == 'A' && IsHexDigit(p[2])) return SetAddress(p + 2, end);
    return StoreData(ReadFields(p, end));
  }

  std::vector<uint32_t> Take() { return std::move(words_); }

 private:
  bool SetAddress(const char* digits, const char* end) {
    uint32_t address = 0;
    ReadHex(digits, end, kImageBytes, &address);
    if (address >= kImageBytes) {
      return Fail("address record at or beyond byte address 0x00100000, outside the 1 MB image");
    }
    next_ = address >> 2;
    return true;
  }

  bool StoreData(const Fields& fields) {
    if (fields.wide) return Fail("data field wider than a byte");
    for (int g = 0; g + 4 <= fields.count; g += 4) {
      if (next_ >= kProgramImageWords) return Fail("data reaches byte address 0x00100000, outside the 1 MB image");
      const uint8_t* b = &fields.bytes[g];
      words_[next_++] = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    }
    return true;
  }

  bool Fail(const char* reason) {
    Refuse(error_, line_, reason);
    return false;
  }

  std::vector<uint32_t> words_;
  uint32_t next_ = 0;
  size_t line_ = 0;
  ProgramParseError* error_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Lines of a stream into one buffer that grows to the longest line and is
// reused, so a file of any size streams through without a copy of its own.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { std::free(buffer_); }

  // False at the end of the file or on a read error.
  bool Next(std::string_view* line) {
    const ssize_t length = getline(&buffer_, &capacity_, file_);
    if (length < 0) return false;
    *line = std::string_view(buffer_, static_cast<size_t>(length));
    return true;
  }

 private:
  std::FILE* file_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
};

std::string SystemReason(const char* what, const std::string& path, int code) {
  return what + path + ": " + std::generic_category().message(code);
}

}  // namespace

std::optional<std::vector<uint32_t>> ParseProgramText(std::string_view text, ProgramParseError* error) {
  ImageBuilder image(error);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end) {
    const char* next = ResourceLineEnd(p, end);
    if (!image.AddLine(std::string_view(p, next))) return std::nullopt;
    p = next;
  }
  return image.Take();
}

std::optional<std::vector<uint32_t>> ReadProgramFile(const std::string& path, ProgramParseError* error) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file) return Refuse(error, 0, SystemReason("cannot open ", path, errno));
  ImageBuilder image(error);
  LineReader lines(file.get());
  std::string_view line;
  while (lines.Next(&line)) {
    if (!image.AddLine(line)) return std::nullopt;
  }
  if (std::ferror(file.get())) return Refuse(error, 0, SystemReason("cannot read ", path, errno));
  return image.Take();
}

}  // namespace monitor
