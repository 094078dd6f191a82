#include "monitor/diagnostics/ReportFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "monitor/diagnostics/UserReportFolder.h"
#include "platform/os/Modules.h"

namespace monitor {

namespace {

namespace fs = std::filesystem;

constexpr size_t kReportsKept = 10;
constexpr uint32_t kPruningTitle = 12201;

struct Entry {
  fs::path path;
  int64_t time;  // nanoseconds since the epoch
};

// Reports go by creation time. Where the file system keeps no birth time
// (statx leaves STATX_BTIME unset), the last write is the best time there is:
// a report is written once and never touched again, so the two agree.
int64_t CreationTime(const fs::path& path) {
  struct statx sx {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &sx) != 0) return 0;
  const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The folder's files (those `keep` accepts), newest first.
template <typename Keep>
std::vector<Entry> ListFiles(const fs::path& folder, Keep keep) {
  std::vector<Entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && keep(it->path())) entries.push_back({it->path(), CreationTime(it->path())});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
  return entries;
}

// A name a report writer gives: "report_" ... ".htm".
bool IsReportName(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.starts_with("report_") && name.ends_with(".htm");
}

}  // namespace

std::string ReportFolder() {
  return monitor::ChooseReportFolder(os::ExecutableFolder(), monitor::UserFoldersFromEnvironment());
}

void DeleteOldReports(const std::string& folder, ReportProgress* progress) {
  const fs::path path = folder.empty() ? fs::path(ReportFolder()) : fs::path(folder);
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return;
  if (progress) progress->Open(kPruningTitle, 0, 100);
  auto step = [&](int position) { return !progress || progress->Step(position); };
  std::vector<Entry> entries = ListFiles(path, [](const fs::path&) { return true; });
  // Cancel at either step stops before anything is deleted.
  if (step(10) && step(20)) {
    const size_t count = entries.size();
    for (size_t i = kReportsKept; i < count; ++i) {
      fs::remove(entries[i].path, ec);  // a file that cannot go stays; the rest still do
      if (!step(static_cast<int>(20 + (800 + 80 * (i - kReportsKept)) / count))) break;
    }
    step(100);
  }
  if (progress) progress->Close();
}

void PruneReports(const std::string& folder) {
  const std::vector<Entry> entries = ListFiles(folder, IsReportName);
  std::error_code ec;
  for (size_t i = kReportsKept; i < entries.size(); ++i) fs::remove(entries[i].path, ec);
}

}  // namespace monitor
