/*
 * Wraps another shell. Each message box is first logged as one line and flushed, and is then shown
 * only when the shell is interactive. File dialogs, documents and help pass to the inner shell
 * only when interactive. Otherwise they give nullopt, false or nothing.
 */
#include "monitor/app/MonitorShell.h"

namespace monitor {

MonitorShell::MonitorShell(ui::Shell& inner, bool interactive, std::FILE* log)
    : inner_(inner), interactive_(interactive), log_(log) {}

// Carriage returns are dropped, so "a\r\nb" becomes "a", a backslash, "n", then "b".
std::string MonitorShell::OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') line += "\\n";
    else if (c == '\t') line += "\\t";
    else if (c != '\r') line += c;
  }
  return line;
}

int MonitorShell::MessageBox(QWidget* parent, const ui::MessageBoxRequest& request) {
  std::fprintf(log_, "KESTREL_monitor: %s\n", OneLine(request.text).c_str());
  // The flush puts the line in the log before a box that may wait for a click.
  std::fflush(log_);
  return interactive_ ? inner_.MessageBox(parent, request) : ui::kResultOk;
}

std::optional<std::string> MonitorShell::FileDialog(QWidget* parent, const ui::FileDialogRequest& request) {
  return interactive_ ? inner_.FileDialog(parent, request) : std::nullopt;
}

bool MonitorShell::OpenDocument(const std::string& path) { return interactive_ && inner_.OpenDocument(path); }

void MonitorShell::ShowHelp(uint32_t context) {
  if (interactive_) inner_.ShowHelp(context);
}

}  // namespace monitor
