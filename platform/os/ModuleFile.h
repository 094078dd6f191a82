#pragma once
// A module file checked before the loader maps it: the loader trusts the
// file's headers and maps segments past the end of a truncated file, which
// faults the process on first touch instead of failing the load.

#include <string>

namespace os {

// True when path is an ELF shared object of this machine whose headers and
// loadable segments lie inside the file; otherwise *error says what is wrong.
bool CheckModuleFile(const std::string& path, std::string* error);

}  // namespace os
