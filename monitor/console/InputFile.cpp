#include "monitor/console/InputFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"

namespace console {
namespace {

constexpr size_t kReadChunk = 1 << 16;

void CheckStat(const std::string& path, const struct stat& st, uint64_t limit) {
  if (!S_ISREG(st.st_mode)) throw UsageError(Format(kMsgNotARegularFile, path.c_str()));
  if (static_cast<uint64_t>(st.st_size) > limit)
    throw UsageError(Format(kMsgFileTooLarge, path.c_str(), static_cast<unsigned long long>(limit)));
}

// Closes the descriptor however the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void CheckInputFile(const std::string& path, uint64_t limit) {
  // stat, not open: opening a FIFO that has no writer waits for one.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw UsageError(Format(kMsgFileNotOpened, path.c_str()));
  CheckStat(path, st, limit);
}

std::string ReadInputFile(const std::string& path, uint64_t limit) {
  CheckInputFile(path, limit);
  // O_NONBLOCK: should a FIFO take the file's place after the check, the open
  // still returns, and the second check refuses it.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) throw UsageError(Format(kMsgFileNotOpened, path.c_str()));
  CheckStat(path, st, limit);
  std::string bytes;
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw UsageError(Format(kMsgFileNotRead, path.c_str()));
    }
    bytes.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > limit)
      throw UsageError(Format(kMsgFileTooLarge, path.c_str(), static_cast<unsigned long long>(limit)));
  }
  return bytes;
}

}  // namespace console
