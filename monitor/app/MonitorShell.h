#pragma once
// The monitor's desktop: every message box is also written to standard error
// as one line, so a script or a log sees what the user was told. Without a
// person in front of the screen (--grab) boxes are not shown at all and file
// dialogs are cancelled, so nothing waits for a click.

#include <cstdio>

#include "platform/ui/Shell.h"

namespace monitor {

class MonitorShell : public ui::Shell {
 public:
  // inner: the shell that really shows things; interactive false answers
  // every box with OK and every file dialog with "cancelled".
  MonitorShell(ui::Shell& inner, bool interactive, std::FILE* log = stderr);

  int MessageBox(QWidget* parent, const ui::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(QWidget* parent, const ui::FileDialogRequest& request) override;
  bool OpenDocument(const std::string& path) override;
  void ShowHelp(uint32_t context) override;

  // The text on one line: line breaks as "\n", tabs as "\t".
  static std::string OneLine(const std::string& text);

 private:
  ui::Shell& inner_;
  bool interactive_;
  std::FILE* log_;
};

}  // namespace monitor
