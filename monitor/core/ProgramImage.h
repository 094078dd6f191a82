#pragma once
// DSP program images in the ASCII-Hex object format: an STX/ETX-framed text
// of address records ("$A" and a hex byte address) and lines of two-digit hex
// byte fields. Turns such a text into the image the loader writes to the DSP's
// internal memory; knows nothing of boards or windows, so the loader, the tests
// and the fuzzer share it.
//
// One line is read like this:
// - Blanks and one STX at the start of a line are skipped: other writers put
//   the first address record on the STX line, or indent records.
// - Address record: "$A" and at least one hex digit (either case); the number
//   is a DSP byte address a, and the next word goes to index a >> 2. Nothing
//   after the digits matters.
// - Otherwise up to 24 fields separated by white space are read; reading stops
//   at the first field that is not a hex number. A field ends at white space or
//   a control character (CR, ETX, NUL): "04\r" and "04<ETX>" are numbers,
//   "04," is not. Every complete group of four fields is one word, the first
//   field most significant; an incomplete last group and fields beyond the
//   24th are dropped.
//
// Refused texts (nullopt, with the line and the reason):
// - An address record at byte address 0x00100000 or beyond, or data that
//   would be stored there: the image is 1 MB and nothing may land outside it.
// - A field worth more than 0xFF among those read: the format has byte fields
//   only, so a wider field means a text of some other kind, and taking a part
//   of it would load a program that is silently wrong.
// A text without any record or field (a binary file, for example) is not
// refused: it yields an all-zero image.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

// 1 MB: word i holds the DSP bytes at byte address 4 * i.
inline constexpr uint32_t kProgramImageWords = 0x40000;

// The frame of the text: STX opens it, ETX ends it.
inline constexpr char kProgramTextStart = '\x02';
inline constexpr char kProgramTextEnd = '\x03';

// The most fields one data line contributes.
inline constexpr int kProgramFieldsPerLine = 24;

struct ProgramParseError {
  size_t line = 0;  // 1-based; 0 when the fault concerns no line (a file that cannot be opened)
  std::string reason;
};

// The text of a program resource: a line ends at LF or at ETX, the terminator
// being part of the line. Returns kProgramImageWords words, zero wherever the
// text says nothing. error may be null.
std::optional<std::vector<uint32_t>> ParseProgramText(std::string_view text, ProgramParseError* error);

// A program file, read line by line as it streams in (LF ends a line; CR LF is
// one line end); a line may be of any length. A file that cannot be opened or
// read is refused with its path and the system's reason.
std::optional<std::vector<uint32_t>> ReadProgramFile(const std::string& path, ProgramParseError* error);

}  // namespace monitor
