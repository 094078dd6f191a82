#pragma once
// Whether a file the user chose is a DSP program the loader can take: it must
// be readable, parse as ASCII-hex, and hold at least an address record or a
// data byte (a text that says nothing would only clear the DSP's memory).

#include <string>

namespace monitor {

// True for a program; otherwise *reason says why not (in the user's language).
bool CheckProgramFile(const std::string& path, std::string* reason);

}  // namespace monitor
