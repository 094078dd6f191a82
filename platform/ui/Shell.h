#pragma once
// What the program asks of the desktop: message boxes, file dialogs, opening a
// document with its default application, the help viewer. It is a seam: the
// program uses CurrentShell(), tests put a recorder in its place so that no
// test ever waits on a modal window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ui {

// Message box flags and results, by the platform's numbers.
enum MessageBoxFlags : uint32_t {
  kMbOk = 0x0, kMbOkCancel = 0x1, kMbYesNoCancel = 0x3, kMbYesNo = 0x4,
  kMbIconStop = 0x10, kMbIconQuestion = 0x20, kMbIconExclamation = 0x30, kMbIconInformation = 0x40,
};
enum MessageBoxResult : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

struct MessageBoxRequest {
  uint32_t stringId = 0;  // the string-table id the text came from, 0 for a literal text
  std::string text;
  std::string caption;
  uint32_t flags = kMbOk;
};

struct FileFilter {
  std::string name;     // "Бинарные файлы (*.bin)"
  std::string pattern;  // "*.bin"
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;
  std::string initialFolder;
  std::string initialName;
  std::string defaultExtension;
  bool mustExist = false;
};

class Shell {
 public:
  virtual ~Shell() = default;
  virtual int MessageBox(QWidget* parent, const MessageBoxRequest& request) = 0;
  // The chosen path, or nullopt when the user cancelled.
  virtual std::optional<std::string> FileDialog(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual bool OpenDocument(const std::string& path) = 0;
  virtual void ShowHelp(uint32_t context) = 0;
};

// The shell in use: the desktop's, unless a test installed another.
Shell& CurrentShell();
// Installs shell (nullptr: the desktop's again); returns the previous one.
Shell* SetShell(Shell* shell);

// The program's help document; the desktop's help viewer opens it at the
// section of a context ("#context-<number>"). Empty: no help document.
void SetHelpFile(const std::string& path);
const std::string& HelpFile();

// Filters parsed from the "Name|pattern|Name|pattern||" form of the string tables.
std::vector<FileFilter> ParseFileFilters(const std::string& text);

// What a file dialog lists for a filter, "Name (patterns)": the name as it
// is when it already ends with its patterns in parentheses, as the string
// tables write most of them, so they do not show twice.
std::string FileFilterText(const FileFilter& filter);

}  // namespace ui
