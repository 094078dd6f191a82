/*
 * Implements the page protocol shared by the library's pages: set-up, decode and enable updates
 * run with m_decoding set, so the control writes they make are never taken as user changes. Each
 * user change is recorded in m_touched and sets the modified flag once m_setUp is true. Apply
 * takes, stores and then reloads the fields through OnCancel. The module object is looked up by
 * index on every call, so a closed module reads as null. The helpers for lists, spins and numeric
 * fields block their widgets' signals while writing them.
 */
#include "mezzlib/pages/CVornexPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

#include "mezzlib/FieldText.h"
#include "mezzlib/ModuleTable.h"
#include "platform/ui/StringTable.h"

namespace vornex {

// Compiled into libvornex.so, so the templates are looked up in the library's
// own resources, not in the host's.
CVornexPage::CVornexPage(uint32_t templateId, int32_t module, int32_t chip, int32_t channel)
    : CSAPrefsSubDlg(templateId, os::ThisModule()), m_module(module), m_chip(chip), m_channel(channel) {}

// The lookup is by index on every call, so a page always gets the module's current object.
std::shared_ptr<CVORNEX> CVornexPage::Object() const { return ModuleTable::At(m_module); }

bool CVornexPage::OnInitDialog() {
  // An up-down control is the arrows beside its field; the field shows the value.
  for (const ui::ControlTemplate& c : Template().controls)
    if (c.kind == ui::ControlKind::UpDown)
      if (auto* text = Item(c.id) ? Item(c.id)->findChild<QLineEdit*>() : nullptr) text->hide();
  // Decoding and enable updates stay inside the m_decoding window so that the writes they make to
  // controls are ignored by OnCommand, Touch and SetModified.
  m_decoding = true;
  SetUpControls();
  if (Object()) DecodeFields();
  UpdateEnables();
  m_decoding = false;
  // Set only after the first decode, so nothing before this point counts as a change.
  m_setUp = true;
  return true;
}

void CVornexPage::OnCancel() {
  if (!Created()) return;
  // Touched marks are cleared first, so the decode that follows overwrites every field with the
  // stored value.
  m_touched.clear();
  ShowStoredSettings();
  m_bModified = false;
}

void CVornexPage::ShowStoredSettings() {
  if (!Created()) return;
  m_decoding = true;
  if (Object()) DecodeFields();
  UpdateEnables();
  m_decoding = false;
}

bool CVornexPage::UpdateData(bool save) {
  // Loading the controls (save false) needs nothing here; an uncreated page has nothing to take.
  if (!save || !Created()) return true;
  return TakeControls();
}

void CVornexPage::OnApply() {
  // The steps stop at the first failure, so a refused field or store skips both the base Apply and
  // the reload.
  if (!Created() || !Object() || !TakeControls() || !StoreSettings()) return;
  CSAPrefsSubDlg::OnApply();
  // What the module stored may differ from what was typed (a rate on the
  // chip's steps, a text turned into its setting).
  OnCancel();
}

void CVornexPage::OnCommand(uint32_t id, int code) {
  // Notices raised by the page's own writes during decoding are dropped here.
  if (m_decoding) return;
  OnControl(id, code);
}

void CVornexPage::OnControl(uint32_t id, int) {
  if (!IsSettingControl(id)) return;
  Touch(id);
  SetModified();
  UpdateEnables();
}

bool CVornexPage::IsSettingControl(uint32_t id) const {
  const ui::ControlTemplate* c = Template().Control(id);
  if (!c) return false;
  switch (c->kind) {
    // A read-only edit is display only, so changing it never marks the page modified.
    case ui::ControlKind::Edit: return !c->Has("readonly");
    case ui::ControlKind::ComboBox:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
    case ui::ControlKind::UpDown: return true;
    // Buttons and any other kind return false and leave the modified flag alone.
    default: return false;
  }
}

void CVornexPage::SetModified() {
  if (m_setUp && !m_decoding) m_bModified = true;
}

void CVornexPage::Touch(uint32_t id) {
  if (m_setUp && !m_decoding) m_touched.insert(id);
}

void CVornexPage::ShowError(uint32_t stringId) {
  ui::MessageBoxString(this, os::ThisModule(), stringId, ui::kMbOk | ui::kMbIconStop);
}

void CVornexPage::ShowErrorText(uint32_t stringId, const std::string& text) {
  const QWidget* top = window();
  ui::MessageBoxText(this, stringId, text, top ? top->windowTitle().toStdString() : std::string(),
                     ui::kMbOk | ui::kMbIconStop);
}

void CVornexPage::RefuseField(uint32_t control, uint32_t stringId) {
  ShowError(stringId);
  FocusItem(control);
  SelectItemText(control);
}

void CVornexPage::RefuseFieldFailure(uint32_t control, const ValidationFailure& failure) {
  ShowErrorText(failure.message, FormatValidationMessage(failure, os::ThisModule()));
  FocusItem(control);
  SelectItemText(control);
}

std::optional<int64_t> CVornexPage::TakeInteger(uint32_t control, Setting setting, const RangeContext& context) {
  const std::optional<int64_t> value = ParseInteger(FieldText(control));
  // Text that does not parse becomes NaN, so Validate rejects it with the setting's own message.
  const double checked = value ? static_cast<double>(*value) : std::nan("");
  if (const auto failure = Validate(setting, checked, context)) {
    RefuseFieldFailure(control, *failure);
    return std::nullopt;
  }
  return value;
}

std::optional<double> CVornexPage::TakeReal(uint32_t control, Setting setting, const RangeContext& context) {
  const std::optional<double> value = ParseReal(FieldText(control));
  if (const auto failure = Validate(setting, value.value_or(std::nan("")), context)) {
    RefuseFieldFailure(control, *failure);
    return std::nullopt;
  }
  return value;
}

void CVornexPage::FillList(uint32_t id, choices::ListId list) {
  auto* combo = dynamic_cast<QComboBox*>(Item(id));
  if (!combo) return;
  // Signals are blocked so that filling the list is not taken for a user choice.
  const QSignalBlocker block(combo);
  combo->clear();
  for (const std::string& choice : choices::Items(list)) combo->addItem(QString::fromStdString(choice));
}

void CVornexPage::SelectListItem(uint32_t id, int index) {
  auto* combo = dynamic_cast<QComboBox*>(Item(id));
  if (!combo) return;
  const QSignalBlocker block(combo);
  // An index out of range clears the selection (-1) instead of keeping the old one.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int CVornexPage::ListIndex(uint32_t id) const {
  auto* combo = dynamic_cast<QComboBox*>(Item(id));
  return combo ? combo->currentIndex() : -1;
}

QSpinBox* CVornexPage::Spin(uint32_t id) const { return dynamic_cast<QSpinBox*>(Item(id)); }

void CVornexPage::SetSpinRange(uint32_t id, int low, int high) {
  if (QSpinBox* spin = Spin(id)) {
    const QSignalBlocker block(spin);
    spin->setRange(low, high);
  }
}

void CVornexPage::SetSpinPosition(uint32_t id, int position) {
  if (QSpinBox* spin = Spin(id)) {
    const QSignalBlocker block(spin);
    spin->setValue(position);
  }
}

void CVornexPage::ConnectSpin(uint32_t id, std::function<void(int)> action) {
  QSpinBox* spin = Spin(id);
  if (!spin) return;
  // The action runs before Touch and SetModified, so an action that rewrites a field does so
  // before the spin is marked changed.
  connect(spin, &QSpinBox::valueChanged, this, [this, id, action = std::move(action)](int position) {
    if (m_decoding) return;
    action(position);
    Touch(id);
    SetModified();
    UpdateEnables();
  });
}

bool CVornexPage::PostToTreeWindow(uint32_t message) {
  // The search walks up the parents and posts to the first ui::Dialog it finds.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* window = dynamic_cast<ui::Dialog*>(w)) return ui::PostMessage(window->Handle(), message, 0, 0);
  return false;
}

void CVornexPage::EnableItems(std::initializer_list<uint32_t> ids, bool enabled) {
  for (uint32_t id : ids) EnableItem(id, enabled);
}

}  // namespace vornex
