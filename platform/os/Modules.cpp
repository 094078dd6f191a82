/*
 * Loads shared objects through dlopen after CheckModuleFile has vetted them, and keys each loaded
 * object by its base address so that resource look-ups and exports use the same handle. A map
 * guarded by gLock pairs each base with one dlopen handle and a load count. LoadModule raises the
 * count, FreeModule lowers it and closes at zero, and GetExport resolves symbols through the
 * stored handle.
 */
#include "platform/os/Modules.h"

#include "platform/os/ModuleFile.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>

namespace os {
namespace {

struct Loaded {
  void* handle;
  int count;
};

std::mutex gLock;
std::map<ModuleHandle, Loaded>& Modules() {
  // Allocated once and never destroyed, so the map stays usable from destructors that run during
  // static destruction.
  static auto* modules = new std::map<ModuleHandle, Loaded>;
  return *modules;
}

}  // namespace

std::string ExecutableFolder() {
  // A module standing in for the executable: the folder of its own file.
  Dl_info info{};
  // Prefers the file of the registered program module, and falls back to /proc/self/exe when there
  // is none or its name holds no folder.
  if (const ModuleHandle program = ProgramModule(); program && dladdr(program, &info) != 0 && info.dli_fname) {
    const std::string file = info.dli_fname;
    if (file.find('/') != std::string::npos) return file.substr(0, file.rfind('/') + 1);
  }
  char path[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length; a failed read
  // gives "./".
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string folder(path, static_cast<size_t>(n));
  return folder.substr(0, folder.rfind('/') + 1);
}

ModuleHandle LoadModule(const std::string& name, std::string* error) {
  // A name without '/' is joined to the executable's folder, so "a.so" is looked for beside the
  // executable. When the check fails, CheckModuleFile has already filled *error.
  const std::string path = name.find('/') == std::string::npos ? ExecutableFolder() + name : name;
  if (!CheckModuleFile(path, error)) return nullptr;
  // RTLD_NOW resolves every symbol during the load, so an unresolved import fails here rather than
  // at its first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error) *error = dlerror();
    return nullptr;
  }
  // The module's base identifies it, as its resources are keyed by it; its
  // dynamic section lies inside it.
  link_map* map = nullptr;
  // The dynamic section lies inside the module, so dladdr on its address yields the module's base.
  ModuleHandle module = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map ? ModuleFromAddress(map->l_ld) : nullptr;
  if (module == nullptr) {
    dlclose(handle);
    if (error) *error = path + ": not a loadable module";
    return nullptr;
  }
  std::lock_guard guard(gLock);
  auto [it, inserted] = Modules().emplace(module, Loaded{handle, 0});
  // A second load of the same file returns the same base. dlopen has raised its own count, so the
  // extra handle is closed and only this map's count grows.
  if (!inserted) dlclose(handle);  // dlopen counted it already; keep one handle
  ++it->second.count;
  return module;
}

void* GetExport(ModuleHandle module, const char* name) {
  std::lock_guard guard(gLock);
  const auto it = Modules().find(module);
  if (it == Modules().end()) return nullptr;
  // Holding gLock prevents FreeModule from closing the handle while dlsym uses it.
  return dlsym(it->second.handle, name);
}

bool FreeModule(ModuleHandle module) {
  std::lock_guard guard(gLock);
  const auto it = Modules().find(module);
  if (it == Modules().end()) return false;
  // Returns false for a module that is not loaded, and closes the handle only when the last load
  // is dropped.
  if (--it->second.count == 0) {
    dlclose(it->second.handle);
    Modules().erase(it);
  }
  return true;
}

}  // namespace os
