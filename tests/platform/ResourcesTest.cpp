/*
 * Checks that a resource look-up is bound to a module. The executable and the test library each
 * find only their own TEST resources. A wrong module, type or id, or a null module, finds nothing.
 * A module set as the program module takes the executable's place, both for look-ups and as
 * ExecutableModule, while the executable folder stays the same.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/Modules.h"
#include "platform/os/Resources.h"

extern "C" bool ResourceLibraryFindOwn(uint32_t id, os::Resource* out);
extern "C" os::ModuleHandle ResourceLibraryModule();

namespace {

// Builds the string from the data pointer and size, so the comparison covers exactly the
// resource's bytes, including the trailing newline.
std::string Text(const os::Resource& r) { return {static_cast<const char*>(r.data), r.size}; }

TEST(Resources, ExecutableFindsItsOwnTable) {
  EXPECT_EQ(os::ThisModule(), os::ExecutableModule());
  os::Resource r;
  ASSERT_TRUE(os::FindResource(os::ExecutableModule(), "TEST", 1, &r));
  EXPECT_EQ(Text(r), "executable resource\n");
}

TEST(Resources, LibraryFindsItsOwnTableAndNotTheExecutables) {
  os::Resource r;
  ASSERT_TRUE(ResourceLibraryFindOwn(2, &r));
  EXPECT_EQ(Text(r), "library resource\n");
  EXPECT_FALSE(ResourceLibraryFindOwn(1, &r)) << "the executable's resource is not the library's";
  EXPECT_NE(ResourceLibraryModule(), os::ExecutableModule());
}

TEST(Resources, LookupNeedsTheRightModuleTypeAndId) {
  os::Resource r;
  struct Case { os::ModuleHandle module; const char* type; uint32_t id; };
  // Each case misses on one point only. Type names are matched exactly, so neither another case
  // nor a prefix finds the resource, and a null module is answered with false.
  const Case misses[] = {
      {os::ExecutableModule(), "TEST", 2},     // the library's id, asked of the executable
      {os::ExecutableModule(), "test", 1},     // types compare exactly
      {os::ExecutableModule(), "TES", 1},
      {ResourceLibraryModule(), "TEST", 1},
      {nullptr, "TEST", 1},
  };
  for (const Case& c : misses) EXPECT_FALSE(os::FindResource(c.module, c.type, c.id, &r)) << c.type << " " << c.id;
}

// A program built as a module of another process (the Python extension)
// keeps its own resources and its folder.
TEST(Resources, AModuleStandsInForTheExecutable) {
  const std::string folder = os::ExecutableFolder();
  EXPECT_EQ(os::ProgramModule(), nullptr);
  // The library is named by an address inside it, here the address of one of its exported
  // functions. From then on ProgramModule and ExecutableModule both answer with the library.
  os::SetProgramModule(reinterpret_cast<const void*>(&ResourceLibraryModule));
  EXPECT_EQ(os::ProgramModule(), ResourceLibraryModule());
  EXPECT_EQ(os::ExecutableModule(), ResourceLibraryModule());
  os::Resource r;
  ASSERT_TRUE(os::FindResource(os::ExecutableModule(), "TEST", 2, &r));
  EXPECT_EQ(Text(r), "library resource\n");
  // Resource 1 exists only in the executable, so this miss shows that look-ups no longer reach it.
  EXPECT_FALSE(os::FindResource(os::ExecutableModule(), "TEST", 1, &r)) << "the process's executable no longer answers";
  // The library lies beside the test program.
  EXPECT_EQ(os::ExecutableFolder(), folder);
}

}  // namespace
