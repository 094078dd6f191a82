/*
 * Validates a shared-object file before it is mapped. It reads the ELF header with positional
 * reads, then checks that the program headers, the loadable and dynamic segments and the section
 * headers all lie within the file's size. Each failure returns false through Fail, which writes
 * "path: reason" into *error when a string is given.
 */
#include "platform/os/ModuleFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace os {
namespace {

bool Fail(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = path + ": " + why;
  return false;
}

// A short read counts as failure, so a file shorter than the requested range fails here.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// [offset, offset + size) lies within a file of fileSize bytes, without overflow.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) { return offset <= fileSize && size <= fileSize - offset; }

class File {
 public:
  // O_CLOEXEC keeps the descriptor out of spawned processes, and the destructor closes it on every
  // return path of CheckModuleFile.
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool CheckModuleFile(const std::string& path, std::string* error) {
  File file(path);
  if (file.fd() < 0) return Fail(error, path, std::strerror(errno));
  struct stat st {};
  if (fstat(file.fd(), &st) != 0) return Fail(error, path, std::strerror(errno));
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  Elf64_Ehdr header{};
  if (!ReadAt(file.fd(), 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return Fail(error, path, "not a module (no ELF header)");
  // Only 64-bit ET_DYN objects with the standard program-header entry size pass; an executable or
  // a 32-bit file is rejected.
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr))
    return Fail(error, path, "not a shared object of this machine");
  // The count is widened to 64 bits before multiplying, and Inside subtracts rather than adds. For
  // example, offset 100 and size 50 in a 120-byte file gives 50 <= 20, which is false, with no
  // chance of offset + size wrapping.
  if (!Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size))
    return Fail(error, path, "truncated (program headers past the end)");
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!ReadAt(file.fd(), header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr)))
    return Fail(error, path, "cannot read the program headers");
  // Only PT_LOAD and PT_DYNAMIC segments are checked, and only against their file size p_filesz,
  // not their memory size.
  for (const Elf64_Phdr& s : segments)
    if ((s.p_type == PT_LOAD || s.p_type == PT_DYNAMIC) && !Inside(s.p_offset, s.p_filesz, size))
      return Fail(error, path, "truncated (a segment reaches past the end)");
  // Section headers are checked only when there are any; the product again uses 64 bits.
  if (header.e_shnum != 0 && !Inside(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize, size))
    return Fail(error, path, "truncated (section headers past the end)");
  return true;
}

}  // namespace os
