#include "monitor/diagnostics/UserReportFolder.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monitor {
namespace {

constexpr char kBeside[] = "Reports";
constexpr char kUnderData[] = "/kestrel/Reports";
constexpr char kDataUnderHome[] = "/.local/share";

bool InGroup(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
  const int got = count > 0 ? getgroups(count, groups.data()) : 0;
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

// The account's home folder when $HOME is not set (a service, a bare sudo).
std::string AccountHome() {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
  return found->pw_dir;
}

}  // namespace

bool IsWritableFolder(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A read-only mount refuses everyone; the bits below do not show it.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return false;
  const mode_t write = st.st_uid == geteuid() ? S_IWUSR : InGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
  return (st.st_mode & write) != 0;
}

UserFolders UserFoldersFromEnvironment() { return {std::getenv("XDG_DATA_HOME"), std::getenv("HOME")}; }

std::string ChooseReportFolder(const std::string& programFolder, const UserFolders& user) {
  if (IsWritableFolder(programFolder)) return programFolder + kBeside;
  // The base directory rules: a relative $XDG_DATA_HOME is invalid and ignored.
  if (user.xdgDataHome && user.xdgDataHome[0] == '/') return user.xdgDataHome + std::string(kUnderData);
  const std::string home = user.home && user.home[0] == '/' ? std::string(user.home) : AccountHome();
  // No home at all: the program's own folder, which the report writer's
  // message then names as the one it could not write to.
  if (home.empty()) return programFolder + kBeside;
  return home + kDataUnderHome + kUnderData;
}

}  // namespace monitor
