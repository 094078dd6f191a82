/*
 * Lists the folder's regular files with their write times, sorts them newest first and removes all
 * after the first kReportsKept, stepping a progress dialog as it goes; a false Step stops the work
 * there.
 */
#include "monitor/tests/ReportFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "monitor/tests/CProgressDialog.h"
#include "platform/os/Modules.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kReportsKept = 10;

struct Entry {
  fs::path path;
  fs::file_time_type time;
};

std::vector<Entry> ListFiles(const fs::path& folder) {
  std::vector<Entry> entries;
  std::error_code ec;
  // A listing error ends the loop, keeping the entries found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code timeError;
    const auto time = it->last_write_time(timeError);
    // A file whose time or type cannot be read is left out, so it is never deleted.
    if (!timeError && it->is_regular_file(timeError)) entries.push_back({it->path(), time});
  }
  return entries;
}

}  // namespace

std::string ReportFolder() { return os::ExecutableFolder() + "Reports"; }

void DeleteOldReports(const std::string& folder) {
  const fs::path path = folder.empty() ? fs::path(ReportFolder()) : fs::path(folder);
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return;
  CProgressDialog* progress = CProgressDialog::Open(12201, 0, 100, nullptr);
  // Without a dialog every step continues.
  auto step = [&](int position) { return !progress || CProgressDialog::Step(progress, position); };
  std::vector<Entry> entries = ListFiles(path);
  if (step(10)) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
    if (step(20)) {
      const size_t count = entries.size();
      for (size_t i = kReportsKept; i < count; ++i) {
        fs::remove(entries[i].path, ec);  // a file that cannot go stays; the rest still do
        // With 20 files, the first removal steps to 20 + 800/20 = 60 and the last to 20 + 1520/20
        // = 96.
        if (!step(static_cast<int>(20 + (800 + 80 * (i - kReportsKept)) / count))) break;
      }
      step(100);
    }
  }
  if (progress) CProgressDialog::Close(progress);
}
