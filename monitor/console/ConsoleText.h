#pragma once
// The console program's texts: its own and the monitor's, from the
// executable's string table, and the messages of the mezzanine library from
// the library's own table. A console line holds one message: line breaks of a
// message box text become blanks.

#include <cstdint>
#include <string>

#include "platform/os/Resources.h"

namespace console {

// The executable's string id, or a text naming the id when the table lacks it.
std::string Text(uint32_t id);
std::string Text(os::ModuleHandle module, uint32_t id);
// Text(id) used as a printf format.
std::string Format(uint32_t id, ...);
// Line breaks (and the blanks around them) as one blank.
std::string OneLine(const std::string& text);

}  // namespace console
