/*
 * Implements the Shell calls on top of Qt. Message-box flags are split into an icon and a button
 * set, and the pressed button is mapped back to the shell's result codes. File requests are turned
 * into the settings of a QFileDialog. Documents and help are handed to the desktop's URL handler,
 * and each dialog blocks in its own modal loop.
 */
#include "platform/ui/DesktopShell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace ui {
namespace {

// Only the icon field (flags & 0xF0) is compared, so button bits in the same flags do not change
// the icon; an unknown value shows no icon.
QMessageBox::Icon IconOf(uint32_t flags) {
  switch (flags & 0xF0) {
    case kMbIconStop: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconExclamation: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The low four bits pick the button set; zero and any value other than the three listed show a
// lone OK button.
QMessageBox::StandardButtons ButtonsOf(uint32_t flags) {
  switch (flags & 0xF) {
    case kMbOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case kMbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kMbYesNo: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

// Maps the standard button that exec() returned back to the shell's codes; Ok and anything not
// listed read as kResultOk.
int ResultOf(int button) {
  switch (button) {
    case QMessageBox::Cancel: return kResultCancel;
    case QMessageBox::Yes: return kResultYes;
    case QMessageBox::No: return kResultNo;
    default: return kResultOk;
  }
}

}  // namespace

// The box lives on the stack, and exec() runs a nested event loop until a button ends it.
int DesktopShell::MessageBox(QWidget* parent, const MessageBoxRequest& request) {
  QMessageBox box(IconOf(request.flags), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text), ButtonsOf(request.flags), parent);
  return ResultOf(box.exec());
}

std::optional<std::string> DesktopShell::FileDialog(QWidget* parent, const FileDialogRequest& request) {
  QStringList filters;
  // FileFilterText turns each filter into one Qt name-filter line.
  for (const FileFilter& f : request.filters) filters << QString::fromStdString(FileFilterText(f));
  QFileDialog dialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.initialFolder));
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog, or an open one without mustExist, accepts a name that does not exist yet; only
  // an open dialog with mustExist demands an existing file.
  dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (!request.initialName.empty()) dialog.selectFile(QString::fromStdString(request.initialName));
  // Cancel, or an accepted dialog with no selection, gives nullopt; otherwise the result is the
  // first selected file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

bool DesktopShell::OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void DesktopShell::ShowHelp(uint32_t context) {
  const std::string& file = HelpFile();
  if (file.empty()) {
    std::fprintf(stderr, "help context %u: the program has no help document\n", context);
    return;
  }
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
  // The help document opens at an anchor built from the context number, e.g. context 42 gives
  // file#context-42; failures are only reported on stderr.
  url.setFragment(QString("context-%1").arg(context));
  if (!QDesktopServices::openUrl(url)) std::fprintf(stderr, "help context %u: cannot open %s\n", context, file.c_str());
}

}  // namespace ui
