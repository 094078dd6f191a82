#include "monitor/core/ProgramImage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// Nearly every field is two digits and a blank: those skip the digit loop.
const char* ReadByteField(const char* p, const char* end, uint32_t* value) {
  if (end - p >= 3 && IsHexDigit(p[0]) && IsHexDigit(p[1]) && !IsHexDigit(p[2])) {
    *value = ClassOf(p[0]) * 16u + ClassOf(p[1]);
    return p + 2;
  }
  return ReadHex(p, end, kByteLimit, value);
}

std::nullopt_t Refuse(ProgramParseError* error, const ProgramParseError& what) {
  if (error) *error = what;
  return std::nullopt;
}

// The image as the lines build it: the buffer, the byte address of the next
// data byte, and what the text held so far.
class ImageBuilder {
 public:
  explicit ImageBuilder(ProgramParseError* error) : words_(kProgramImageWords), error_(error) {}

  // False when the line refuses the whole text; error then says why.
  bool AddLine(std::string_view line) {
    ++counts_.lines;
    counts_.bytes += line.size();
    const char* end = line.data() + line.size();
    const char* p = SkipBlanks(line.data(), end);
    if (p != end && *p == kProgramTextStart) p = SkipBlanks(p + 1, end);
    if (p == end || ClassOf(*p) == kControl) return true;
    if (*p == '$') return end - p > 2 && p[1] == 'A' && IsHexDigit(p[2]) ? SetAddress(p + 2, end) : true;
    return StoreData(p, end);
  }

  std::vector<uint32_t> Take() { return std::move(words_); }
  const ProgramTextCounts& Counts() const { return counts_; }

 private:
  bool SetAddress(const char* digits, const char* end) {
    ++counts_.addressRecords;
    uint32_t address = 0;
    ReadHex(digits, end, kImageBytes, &address);
    if (address >= kImageBytes) return Fail(ProgramFault::kAddressOutside);
    next_ = address;
    return true;
  }

  // Fields up to the line's end or a control character; each one a byte.
  bool StoreData(const char* p, const char* end) {
    for (size_t field = 1;; ++field) {
      p = SkipBlanks(p, end);
      if (p == end || ClassOf(*p) == kControl) return true;
      uint32_t value = 0;
      const char* after = ReadByteField(p, end, &value);
      if (after == p || value >= kByteLimit || (after != end && ClassOf(*after) == kOther))
        return Fail(ProgramFault::kNotAByte, field);
      if (next_ >= kImageBytes) return Fail(ProgramFault::kDataOutside);
      const uint32_t shift = 8 * (3 - next_ % 4);
      uint32_t& word = words_[next_ / 4];
      word = (word & ~(0xFFu << shift)) | value << shift;
      ++next_;
      ++counts_.dataBytes;
      p = after;
    }
  }

  bool Fail(ProgramFault fault, size_t field = 0) {
    Refuse(error_, {fault, static_cast<size_t>(counts_.lines), field, 0});
    return false;
  }

  std::vector<uint32_t> words_;
  uint32_t next_ = 0;
  ProgramTextCounts counts_;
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

// The image when the text was read whole; what it held either way.
std::optional<std::vector<uint32_t>> Finish(ImageBuilder& image, bool read, ProgramTextCounts* counts) {
  if (counts) *counts = image.Counts();
  if (!read) return std::nullopt;
  return image.Take();
}

}  // namespace

std::optional<std::vector<uint32_t>> ParseProgramText(std::string_view text, ProgramParseError* error,
                                                      ProgramTextCounts* counts) {
  ImageBuilder image(error);
  const char* p = text.data();
  const char* end = p + text.size();
  bool read = true;
  while (read && p != end) {
    const char* next = ResourceLineEnd(p, end);
    read = image.AddLine(std::string_view(p, next));
    p = next;
  }
  return Finish(image, read, counts);
}

std::optional<std::vector<uint32_t>> ReadProgramFile(const std::string& path, ProgramParseError* error,
                                                     ProgramTextCounts* counts) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file) return Refuse(error, {ProgramFault::kCannotOpen, 0, 0, errno});
  ImageBuilder image(error);
  LineReader lines(file.get());
  std::string_view line;
  bool read = true;
  while (read && lines.Next(&line)) read = image.AddLine(line);
  if (read && std::ferror(file.get())) {
    Refuse(error, {ProgramFault::kCannotRead, 0, 0, errno});
    read = false;
  }
  return Finish(image, read, counts);
}

}  // namespace monitor
