#pragma once
// A Shell for tests: records every request and answers from queues that the
// test fills beforehand (message box results, chosen paths); an empty queue
// answers OK / cancelled. Installs itself for its lifetime.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Shell.h"

namespace ui {

class ShellRecorder : public Shell {
 public:
  ShellRecorder();
  ~ShellRecorder() override;
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  int MessageBox(QWidget* parent, const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(QWidget* parent, const FileDialogRequest& request) override;
  bool OpenDocument(const std::string& path) override;
  void ShowHelp(uint32_t context) override;

  std::vector<MessageBoxRequest> messageBoxes;
  std::vector<FileDialogRequest> fileDialogs;
  std::vector<std::string> openedDocuments;
  std::vector<uint32_t> helpContexts;

  std::deque<int> messageBoxAnswers;
  std::deque<std::optional<std::string>> fileDialogAnswers;
  bool openDocumentResult = true;

 private:
  Shell* previous_;
};

}  // namespace ui
