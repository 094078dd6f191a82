#pragma once
// The real desktop behind the Shell seam: Qt message boxes and file dialogs,
// the desktop's default application, and the help viewer.

#include "platform/ui/Shell.h"

namespace ui {

class DesktopShell : public Shell {
 public:
  int MessageBox(QWidget* parent, const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(QWidget* parent, const FileDialogRequest& request) override;
  bool OpenDocument(const std::string& path) override;
  void ShowHelp(uint32_t context) override;
};

}  // namespace ui
