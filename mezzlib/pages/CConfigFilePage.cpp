/*
 * Drives a page's configuration-file buttons. Load asks for an existing file, has the subclass
 * read it into its work image and load that, then shows the shortened path, lets the page update
 * itself and posts a refresh to the tree window. Save has the subclass save the stored
 * configuration first, and only then asks where to write it. Each failed step shows its own
 * message of the four and stops there.
 */
#include "mezzlib/pages/CConfigFilePage.h"

#include <optional>

#include "common/PageMessages.h"
#include "mezzlib/FieldText.h"
#include "platform/os/Strings.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Shell.h"

namespace vornex {
namespace {

std::optional<std::string> AskPath(QWidget* parent, const ConfigFileType& type, bool save) {
  ui::FileDialogRequest request;
  request.save = save;
  request.mustExist = !save;
  // A filter whose description string cannot be loaded is labelled with its pattern instead.
  for (const FileFilter& f : save ? type.save : type.open) request.filters.push_back({os::LoadString(os::ThisModule(), f.description).value_or(f.pattern), f.pattern});
  if (save) request.defaultExtension = type.defaultExtension;
  return ui::CurrentShell().FileDialog(parent, request);
}

}  // namespace

CConfigFilePage::CConfigFilePage(uint32_t templateId, int32_t module, int32_t chip, int32_t channel,
                                 const ConfigFileType& type, FileMessages messages)
    : CVornexPage(templateId, module, chip, channel), m_type(type), m_messages(messages) {}

void CConfigFilePage::OnControl(uint32_t id, int code) {
  if (code == ui::kClicked && id == kLoad) {
    Load();
  } else if (code == ui::kClicked && id == kSave) {
    Save();
  } else {
    CVornexPage::OnControl(id, code);
  }
}

void CConfigFilePage::Load() {
  if (!Object()) return;
  const std::optional<std::string> path = AskPath(this, m_type, false);
  if (!path) return;
  // Every failure returns before SetFieldText, so the path field keeps the last file that loaded.
  if (ReadFile(*path) < 0) return ShowError(m_messages.read);
  if (LoadWork() < 0) return ShowError(m_messages.load);
  SetFieldText(kPath, ShortenPath(*path));
  AfterLoad();
  PostToTreeWindow(WM_REFRESHPAGES);
}

void CConfigFilePage::Save() {
  if (!Object()) return;
  if (SaveWork() < 0) return ShowError(m_messages.save);
  const std::optional<std::string> path = AskPath(this, m_type, true);
  if (!path) return;
  if (WriteFile(*path) < 0) return ShowError(m_messages.write);
  SetFieldText(kPath, ShortenPath(*path));
}

}  // namespace vornex
