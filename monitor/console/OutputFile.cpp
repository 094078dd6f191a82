/*
 * Checks output file names and replaces files through a temporary file beside them. OutputFile
 * refuses a bad name up front. WriteOutputFileThrough creates a new, empty temporary file in the
 * same folder and lets the caller's writer fill it. It renames that file over the target only when
 * the writer succeeds, and removes it otherwise. WriteOutputFile supplies a writer that writes the
 * given bytes and syncs them to disk.
 */
#include "monitor/console/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// A name of its own beside the file, keeping the file's extension for a
// writer that goes by it; created here so that nothing else is there.
std::string CreateTemporary(const std::string& file) {
  // Shared by every call, so two temporary files that one process makes for the same file get
  // different names.
  static std::atomic<unsigned> serial{0};
  const fs::path path(file);
  // Only an existing name (EEXIST) moves on to the next serial, up to 100 tries; any other open
  // error gives up at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For out/cfg.isl in process 42 with serial 0, the name is out/.cfg.isl.42-0.isl.
    const fs::path temporary =
        path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(serial++) + path.extension().string());
    // O_EXCL fails when the name already exists, even as a link, so the returned file is one this
    // call created.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temporary.string();
    }
    if (errno != EEXIST) break;
  }
  // An empty name makes WriteOutputFileThrough fail without touching the target.
  return {};
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (!stream) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  // Complete on the disk before it takes the name of the earlier file.
  ok = std::fflush(stream) == 0 && ::fsync(fileno(stream)) == 0 && ok;
  // The stream is closed even after a failed write, and a failed close also counts as failure.
  return std::fclose(stream) == 0 && ok;
}

}  // namespace

const std::string& OutputFile(const std::string& name, const std::string& file) {
  // An empty name means no output file and passes through unchecked.
  if (file.empty()) return file;
  const fs::path path(file);
  const fs::path folder = path.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw UsageError(Format(kMsgNoOutputFolder, name.c_str(), file.c_str(), folder.string().c_str()));
  // symlink_status does not follow a link, so a link to a regular file is still refused.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) throw UsageError(Format(kMsgOutputIsLink, name.c_str(), file.c_str()));
  if (fs::is_directory(status)) throw UsageError(Format(kMsgOutputIsFolder, name.c_str(), file.c_str()));
  return file;
}

bool WriteOutputFileThrough(const std::string& file, const std::function<bool(const std::string&)>& write) {
  const std::string temporary = CreateTemporary(file);
  if (temporary.empty()) return false;
  // The rename stays within one folder, so the target is replaced in one step.
  if (write(temporary) && std::rename(temporary.c_str(), file.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

bool WriteOutputFile(const std::string& file, const std::string& bytes) {
  return WriteOutputFileThrough(file, [&bytes](const std::string& temporary) { return WriteAll(temporary, bytes); });
}

}  // namespace console
