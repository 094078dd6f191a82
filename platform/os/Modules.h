#pragma once
// Loading modules by file name from the executable's folder and binding their
// exports by name.

#include <string>

#include "platform/os/Resources.h"

namespace os {

// The folder that holds the executable, with a trailing '/'.
std::string ExecutableFolder();

// Loads a module: a bare file name is looked for in the executable's folder;
// a path is used as it is. Returns its handle, or nullptr (with the reason in
// *error when given).
ModuleHandle LoadModule(const std::string& name, std::string* error = nullptr);
// An export of a loaded module by name; nullptr when there is none.
void* GetExport(ModuleHandle module, const char* name);
// Drops one load of the module.
bool FreeModule(ModuleHandle module);

}  // namespace os
