/*
 * Keeps the process-wide shell pointer and help path, falling back to a desktop shell when none is
 * installed. It also turns the string tables' bar-separated filter lists into FileFilter pairs and
 * turns a pair back into a dialog label.
 */
#include "platform/ui/Shell.h"

#include <algorithm>

#include "platform/ui/DesktopShell.h"

namespace ui {
namespace {

Shell*& Installed() {
  static Shell* shell = nullptr;
  return shell;
}

}  // namespace

Shell& CurrentShell() {
  // Built on the first call, even when an installed shell is the one returned.
  static DesktopShell desktop;
  Shell* installed = Installed();
  return installed ? *installed : desktop;
}

Shell* SetShell(Shell* shell) {
  Shell* previous = Installed();
  Installed() = shell;
  return previous;
}

namespace {

std::string& HelpPath() {
  static std::string path;
  return path;
}

}  // namespace

void SetHelpFile(const std::string& path) { HelpPath() = path; }
const std::string& HelpFile() { return HelpPath(); }

std::vector<FileFilter> ParseFileFilters(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  parts.push_back(text.substr(start));
  std::vector<FileFilter> filters;
  // Parts pair as name then pattern, a leftover odd part is dropped and an empty name ends the
  // list: "A|*.a|B|*.b||" splits into A, *.a, B, *.b, "", "" and yields two filters.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    filters.push_back({parts[i], parts[i + 1]});
  }
  return filters;
}

std::string FileFilterText(const FileFilter& filter) {
  std::string patterns = filter.pattern;
  std::replace(patterns.begin(), patterns.end(), ';', ' ');
  const std::string shown = "(" + patterns + ")";
  const std::string& name = filter.name;
  // Pattern "*.c;*.h" gives "(*.c *.h)": name "C (*.c *.h)" already ends with it and is returned
  // unchanged, while name "C" becomes "C (*.c *.h)".
  if (name.size() >= shown.size() && name.compare(name.size() - shown.size(), shown.size(), shown) == 0) return name;
  return name + " " + shown;
}

}  // namespace ui
