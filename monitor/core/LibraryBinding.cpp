/*
 * Resolves each board library's entry points by name into a typed table. A constexpr array of
 * Binding rows per library pairs each exported name with a Store function that casts the found
 * address into the matching table member. Bind loads the module, walks the rows in order through
 * the shared name buffer, and hands back the handle and table only when every name resolved.
 */
#include "monitor/core/LibraryBinding.h"

#include <cstring>
#include <exception>
#include <iterator>
#include <type_traits>

#include "common/Status.h"
#include "platform/os/Modules.h"

namespace monitor {

namespace {

// Each name is copied here before lookup, and NameBuffer exposes it, so after a failed bind it
// holds the name looked up last. Being static, it starts zeroed, and strncpy never writes its last
// byte, so that byte stays a terminator.
char g_nameBuffer[kNameBufferSize];

// One row of a binding table: the exported name and where its address goes.
template <typename Table>
struct Binding {
  const char* name;
  void (*store)(Table&, void*);
};

// Member is a pointer to a data member of Table. The reinterpret_cast turns the untyped export
// address into that member's own function pointer type.
template <typename Table, auto Member>
void Store(Table& table, void* address) {
  table.*Member = reinterpret_cast<std::remove_reference_t<decltype(table.*Member)>>(address);
}

// prefix #field joins by literal concatenation, so KESTREL_BIND(VornexEntryPoints, "VORNEX_",
// Init) yields the name "VORNEX_Init" bound to member Init.
#define KESTREL_BIND(Table, prefix, field) \
  Binding<Table> { prefix #field, &Store<Table, &Table::field> }

constexpr Binding<VornexEntryPoints> kVornex[] = {
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", Init),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", Done),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", CreatePages),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", DestroyPages),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", IsPresent),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", Device_Read),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", Device_Write),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", Reset),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", GetDevices),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", ConfigDialog),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", ConfigLoad),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", ConfigLoadFile),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", ConfigLoadResource),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", ConfigSave),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", ConfigSaveFile),
    KESTREL_BIND(VornexEntryPoints, "VORNEX_", Device_Synchro),
};

constexpr Binding<XkestrelEntryPoints> kXkestrel[] = {
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", Init),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", Done),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", CreatePages),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", DestroyPages),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", GetConfig),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", DMARead),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", DMAWrite),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", DMAStatus),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", DMABreak),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", GetWindowBase),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", GetWindows),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", MapWindow),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", UnmapWindow),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", IsPresent),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", InitDevice),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", Reset),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", Interrupt),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", InstallInterruptHandler),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", EDMA_SetConfig),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", EDMA_GetConfig),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", EDMA_Check),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", EDMA_Start),
    KESTREL_BIND(XkestrelEntryPoints, "XKESTREL_", EDMA_Stop),
};

#undef KESTREL_BIND

// Adding a row to a table without changing its count, or the reverse, fails to build, which keeps
// VornexName and XkestrelName in range.
static_assert(std::size(kVornex) == kVornexNameCount);
static_assert(std::size(kXkestrel) == kXkestrelNameCount);

template <typename Table, size_t N>
int32_t Bind(const Binding<Table> (&names)[N], const std::string& file, os::ModuleHandle* handle, Table* entries) {
  *handle = nullptr;
  *entries = Table{};
  try {
    os::ModuleHandle module = os::LoadModule(file);
    if (!module) return E_FAIL;
    // Addresses collect in a local table and reach *entries only after the last name resolves, so
    // an early return leaves the nulls set above.
    Table bound;
    for (const Binding<Table>& b : names) {
      std::strncpy(g_nameBuffer, b.name, kNameBufferSize - 1);
      void* address = os::GetExport(module, g_nameBuffer);
      // The library stays loaded: libraries are never unloaded by the monitor.
      if (!address) return E_FAIL;
      b.store(bound, address);
    }
    *handle = module;
    *entries = bound;
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

}  // namespace

int32_t BindVornex(const std::string& file, os::ModuleHandle* handle, VornexEntryPoints* entries) {
  return Bind(kVornex, file, handle, entries);
}

int32_t BindXkestrel(const std::string& file, os::ModuleHandle* handle, XkestrelEntryPoints* entries) {
  return Bind(kXkestrel, file, handle, entries);
}

// Out-of-range indexes give nullptr rather than reading past the table.
const char* VornexName(int i) { return i >= 0 && i < kVornexNameCount ? kVornex[i].name : nullptr; }
const char* XkestrelName(int i) { return i >= 0 && i < kXkestrelNameCount ? kXkestrel[i].name : nullptr; }
const char* NameBuffer() { return g_nameBuffer; }

}  // namespace monitor
