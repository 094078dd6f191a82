/*
 * Test shell that installs itself on construction and puts the previous shell back on destruction.
 * Each call appends its request to a public vector and pops its answer from the front of the
 * test's queue.
 */
#include "platform/ui/ShellRecorder.h"

namespace ui {

ShellRecorder::ShellRecorder() : previous_(SetShell(this)) {}

// Restoring previous_ instead of null lets recorders nest, provided they are destroyed in reverse
// order of construction.
ShellRecorder::~ShellRecorder() { SetShell(previous_); }

int ShellRecorder::MessageBox(QWidget*, const MessageBoxRequest& request) {
  messageBoxes.push_back(request);
  if (messageBoxAnswers.empty()) return kResultOk;
  const int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

std::optional<std::string> ShellRecorder::FileDialog(QWidget*, const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  if (fileDialogAnswers.empty()) return std::nullopt;
  auto answer = fileDialogAnswers.front();
  fileDialogAnswers.pop_front();
  return answer;
}

bool ShellRecorder::OpenDocument(const std::string& path) {
  openedDocuments.push_back(path);
  return openDocumentResult;
}

void ShellRecorder::ShowHelp(uint32_t context) { helpContexts.push_back(context); }

}  // namespace ui
