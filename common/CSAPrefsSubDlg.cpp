/*
 * Default page behaviour. Apply clears the modified flag. Showing, hiding and Cancel do nothing.
 * OK ends the dialog accepted.
 */
#include "common/CSAPrefsSubDlg.h"

#include <QKeyEvent>

#include "platform/ui/ControlFactory.h"

CSAPrefsSubDlg::CSAPrefsSubDlg(uint32_t templateId, os::ModuleHandle module)
    : ui::Dialog(module, templateId), m_id(static_cast<int32_t>(templateId)) {}

CSAPrefsSubDlg::~CSAPrefsSubDlg() = default;

void CSAPrefsSubDlg::OnApply() { m_bModified = false; }

void CSAPrefsSubDlg::OnSetActive() {}

void CSAPrefsSubDlg::OnKillActive() {}

void CSAPrefsSubDlg::OnOK() { EndDialog(QDialog::Accepted); }

void CSAPrefsSubDlg::OnCancel() {}

bool CSAPrefsSubDlg::PreTranslateKey(QKeyEvent& key, QWidget* target) {
  // Returning true swallows Escape, so it never reaches the dialog's own handling.
  if (key.key() == Qt::Key_Escape) return true;
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  // Enter goes to the edit only if it is a direct child of this page with an item id, is an edit
  // control and wants returns.
  if (enter && target && target->parentWidget() == this && ItemId(target) &&
      target->property(ui::kControlKindProperty).toInt() == static_cast<int>(ui::ControlKind::Edit) &&
      target->property(ui::kWantReturnProperty).toBool())
    return false;  // the edit takes it as a line break
  return ui::Dialog::PreTranslateKey(key, target);
}
