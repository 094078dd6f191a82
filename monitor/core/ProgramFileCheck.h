#pragma once
// Whether a file the user chose is a DSP program the loader can take: it must
// be readable, parse as ASCII-hex, and put at least one non-zero word into the
// image (a binary file yields nothing and would only clear the DSP's memory).

#include <string>

namespace monitor {

// True for a program; otherwise *reason says why not (in the user's language).
bool CheckProgramFile(const std::string& path, std::string* reason);

}  // namespace monitor
