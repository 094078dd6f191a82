#pragma once
// DSP program images in the ASCII-Hex object format: an STX/ETX-framed text
// of address records ("$A" and a hex byte address) and lines of two-digit hex
// byte fields. Turns such a text into the image the loader writes to the DSP's
// internal memory; knows nothing of boards, windows or the user's language, so
// the loader, the tests and the fuzzer share it.
//
// Every byte goes to its own byte address: word i holds the bytes of DSP
// addresses 4i..4i+3, the lowest address most significant. So a word may span
// lines, an unaligned address starts inside a word, and a line may hold any
// number of fields. Writers that put whole words on every line from aligned
// addresses (this system's own, the TI hex conversion utility's) load word for
// word; so do writers with other line lengths or offsets (srec_cat's
// -ascii-hex output, -obs=N, -offset N).
//
// One line is read like this (blanks and one STX at its start skipped):
// - "$A" and at least one hex digit (either case): an address record; the
//   number is the DSP byte address of the next data byte. Nothing after the
//   digits matters. Other "$" records (the "$S" checksum) carry nothing.
// - Nothing, or a control character (the ETX line, the end of the frame):
//   carries nothing.
// - A hex digit: a data line, fields separated by white space up to the line's
//   end or a control character (CR, ETX, NUL). Every field must be a byte: a
//   hex number below 0x100 ("1", "0FF" and "FF" are bytes). A field glued to
//   other text ("04,") or worth more is no byte.
// - Anything else is a data line whose first field is no byte.
//
// Refused texts (nullopt, with the line and what is wrong):
// - An address record at byte address 0x00100000 or beyond, or data that
//   would be stored there: the image is 1 MB and nothing may land outside it.
// - A field that is no byte: taking the rest of the line would move every
//   later byte to a wrong address and load a program that is silently wrong.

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

// The fields of a full data line as this system writes it: six words.
inline constexpr int kProgramFieldsPerLine = 24;

enum class ProgramFault {
  kNone,
  kCannotOpen,      // systemError says why
  kCannotRead,      // systemError says why
  kAddressOutside,  // an address record at or beyond 0x00100000
  kDataOutside,     // a data byte at or beyond 0x00100000
  kNotAByte,        // field `field` of the line
};

struct ProgramParseError {
  ProgramFault fault = ProgramFault::kNone;
  size_t line = 0;       // 1-based; 0 when the fault concerns no line (open, read)
  size_t field = 0;      // 1-based, for kNotAByte
  int systemError = 0;   // errno, for kCannotOpen and kCannotRead
};

// What a text held: a text with data bytes that are all zero is a program
// (of zeros); one with no address record and no data byte is none.
struct ProgramTextCounts {
  uint64_t bytes = 0;  // of the text
  uint64_t lines = 0;
  uint64_t addressRecords = 0;
  uint64_t dataBytes = 0;
};

// The text of a program resource: a line ends at LF or at ETX, the terminator
// being part of the line. Returns kProgramImageWords words, zero wherever the
// text says nothing. error and counts may be null.
std::optional<std::vector<uint32_t>> ParseProgramText(std::string_view text, ProgramParseError* error,
                                                      ProgramTextCounts* counts = nullptr);

// A program file, read line by line as it streams in (LF ends a line; CR LF is
// one line end); a line may be of any length. A file that cannot be opened or
// read is refused with the system's reason.
std::optional<std::vector<uint32_t>> ReadProgramFile(const std::string& path, ProgramParseError* error,
                                                     ProgramTextCounts* counts = nullptr);

}  // namespace monitor
