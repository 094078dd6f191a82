#pragma once
// Where reports go when nobody names a folder: "Reports" beside the program
// while its folder may be written (a build tree, a copy of one's own), else
// the user's data folder, as for any installed program.

#include <string>

namespace monitor {

// The user's side of the choice, as the environment gives it (nullptr: unset).
struct UserFolders {
  const char* xdgDataHome = nullptr;  // $XDG_DATA_HOME; only an absolute path counts
  const char* home = nullptr;         // $HOME; unset: the account's home folder
};

// programFolder ends with '/'. "<programFolder>Reports" when the program's
// folder is writable for this user by its permissions, else
// "$XDG_DATA_HOME/kestrel/Reports", else "$HOME/.local/share/kestrel/Reports".
// A superuser's override does not count: a folder installed read-only is not
// written into by root either.
std::string ChooseReportFolder(const std::string& programFolder, const UserFolders& user);

// The environment of this process.
UserFolders UserFoldersFromEnvironment();

// Whether the user running the program may create files in folder by its
// permission bits (owner, group or others as they apply) and its mount.
bool IsWritableFolder(const std::string& folder);

}  // namespace monitor
