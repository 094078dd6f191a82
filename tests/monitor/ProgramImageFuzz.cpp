// Fuzz target for the program text parser: any bytes at all, as a program
// resource. The parser must not crash or read outside the text, and must
// either build a whole image from the whole text, or name a line (and for a
// field that is no byte, a field) of the text when it refuses it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitor/core/ProgramImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  monitor::ProgramParseError error;
  monitor::ProgramTextCounts counts;
  const auto image = monitor::ParseProgramText(text, &error, &counts);
  // A field is one character at least, an address record three ("$A0").
  if (counts.bytes > size || counts.dataBytes > size || counts.addressRecords > size / 3) __builtin_trap();
  if (image) {
    if (image->size() != monitor::kProgramImageWords || counts.bytes != size) __builtin_trap();
    return 0;
  }
  // Every line ends at LF or ETX, and one more may run to the end of the text.
  const size_t lines = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
                         return c == '\n' || c == monitor::kProgramTextEnd;
                       })) + 1;
  if (error.line == 0 || error.line > lines || error.line != counts.lines) __builtin_trap();
  const bool fieldFault = error.fault == monitor::ProgramFault::kNotAByte;
  if (fieldFault != (error.field != 0)) __builtin_trap();
  if (!fieldFault && error.fault != monitor::ProgramFault::kAddressOutside &&
      error.fault != monitor::ProgramFault::kDataOutside)
    __builtin_trap();
  return 0;
}
