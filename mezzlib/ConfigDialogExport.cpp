// The library's own settings dialog for a host without a page tree: the
// module's pages, as the host's tree would get them, in a modal dialog.

#include <QDialog>

#include <string>

#include "mezzlib/ModuleTable.h"
#include "mezzlib/pages/CSAPrefsDialog.h"
#include "mezzlib/pages/PageFactory.h"
#include "mezzlib/pages/PageTree.h"
#include "mezzlib/vornex.h"
#include "platform/os/Strings.h"
#include "platform/ui/StringTable.h"

using vornex::CVORNEX;

namespace {

constexpr uint32_t kDialogTitle = 10219;
constexpr uint32_t kCaptionFormat = 10220;

std::string Text(uint32_t id) { return os::LoadString(os::ThisModule(), id).value_or(std::string()); }

// The pages in tree order; a slot's parent comes before it, so its page is
// already in the dialog.
void AddModulePages(vornex::CSAPrefsDialog* dialog, int32_t module, int32_t chips, const CVORNEX& object) {
  const auto tree = vornex::PageTree(chips, [&](int32_t chip) { return object.ChipPresent(chip); });
  for (const vornex::PageSlot& slot : tree) {
    CSAPrefsSubDlg* parent = slot.parent == vornex::kNoParent ? nullptr : dialog->Pages()[slot.parent].page;
    dialog->AddPage(vornex::MakePage(module, slot), vornex::PageTitle(slot, vornex::TitleColumn::kOwnDialog),
                    parent);
  }
}

int32_t RunDialog(int32_t module, CVORNEX& object) {
  int32_t chips = 0;  // a failed query leaves no chip pages
  object.QueryDevices(&chips);
  vornex::CSAPrefsDialog dialog(os::ThisModule());
  AddModulePages(&dialog, module, chips, object);
  dialog.SetTitle(Text(kDialogTitle));
  dialog.SetConstantText(ui::FormatText(Text(kCaptionFormat).c_str(), chips));
  switch (dialog.DoModal(nullptr)) {
    case QDialog::Accepted: return VORNEX_S_OK;
    case QDialog::Rejected: return VORNEX_S_FALSE;
    default: return VORNEX_E_FAIL;  // no template
  }
}

}  // namespace

VORNEX_API int32_t VORNEX_ConfigDialog(int32_t module, void*) {
  const std::shared_ptr<CVORNEX> object = vornex::ModuleTable::At(module);
  if (!object || object->IsPresent() < 0) return VORNEX_E_FAIL;
  try {
    return RunDialog(module, *object);
  } catch (...) {
    return VORNEX_E_FAIL;
  }
}
