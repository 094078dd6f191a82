#pragma once
// The base of the library's property pages: a page of the host's page tree,
// made from its template in this library's resources, that works on one
// module and, below the module page, one chip and one channel. It runs the
// page protocol the same way for every page: set-up, decode, update-enables,
// the modified flag, reload on Cancel, and the messages of refused input.

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <optional>
#include <set>
#include <string>

#include "common/CSAPrefsSubDlg.h"
#include "mezzlib/CVORNEX.h"
#include "mezzlib/SettingsCatalogue.h"
#include "mezzlib/pages/ChoiceLists.h"
#include "mezzlib/pages/PageTree.h"

class QSpinBox;

namespace vornex {

// Its type is visible outside the library, so that a host or test that
// reaches a page through this base checks it against the one type identity.
class __attribute__((visibility("default"))) CVornexPage : public CSAPrefsSubDlg {
 public:
  int32_t ModuleIndex() const { return m_module; }
  int32_t Chip() const { return m_chip; }        // kNoChip on the module page
  int32_t Channel() const { return m_channel; }  // kNoChannel above the channel pages
  bool IsSetUp() const { return m_setUp; }

  // Apply: take the controls (refusing with a message), store and send; the
  // fields then show what was stored.
  void OnApply() override;
  // Cancel: the fields show the stored image again; nothing is modified.
  void OnCancel() override;
  // Take controls: false (after the message, focus and selection) when a
  // field refuses; the value taken waits for Store.
  bool UpdateData(bool save) override;

 protected:
  CVornexPage(uint32_t templateId, int32_t module, int32_t chip = kNoChip, int32_t channel = kNoChannel);

  // The module object, or null when the host has closed the module.
  std::shared_ptr<CVORNEX> Object() const;

  bool OnInitDialog() override;
  void OnCommand(uint32_t id, int code) override;

  // Ranges, lists and widgets of the controls; once, before the first decode.
  virtual void SetUpControls() {}
  // Fills every field from the stored image.
  virtual void DecodeFields() {}
  // Greys out what the settings and the module's fixed bits do not allow.
  virtual void UpdateEnables() {}
  // Validates the fields into the page's pending settings.
  virtual bool TakeControls() { return true; }
  // Encodes, stores and sends the pending settings; false (after its
  // message) when the module refuses them, and then nothing changed.
  virtual bool StoreSettings() { return true; }
  // A control of the page was used; the default marks setting controls modified.
  virtual void OnControl(uint32_t id, int code);
  // True for a control whose change alters a setting (edits, lists, boxes).
  virtual bool IsSettingControl(uint32_t id) const;

  // Sets the modified flag, once the page is set up (not while decoding).
  void SetModified();
  // Whether the user changed control id (a field, list, box or spin) since
  // the fields were last decoded from the stored image.
  bool Touched(uint32_t id) const { return m_touched.contains(id); }
  // Decodes the fields from the stored image again, as a page being shown
  // does: another page may have changed it. A DecodeFields that leaves
  // Touched() controls alone keeps the user's changes that wait for Apply.
  void ShowStoredSettings();

  // Messages: the string in a message box with the stop icon.
  void ShowError(uint32_t stringId);
  void ShowErrorText(uint32_t stringId, const std::string& text);
  // A refused field: the message, then the field focused with its text selected.
  void RefuseField(uint32_t control, uint32_t stringId);
  void RefuseFieldFailure(uint32_t control, const ValidationFailure& failure);

  // A numeric field taken for a setting: its value, or empty after the
  // setting's message (text that is no number counts as out of range).
  std::optional<int64_t> TakeInteger(uint32_t control, Setting setting, const RangeContext& context = {});
  std::optional<double> TakeReal(uint32_t control, Setting setting, const RangeContext& context = {});

  // Combo boxes: their choices, the chosen index (-1 when none).
  void FillList(uint32_t id, choices::ListId list);
  void SelectListItem(uint32_t id, int index);
  // The stored choice, unless the user changed the list and has not applied it.
  void ShowStoredChoice(uint32_t id, int index) {
    if (!Touched(id)) SelectListItem(id, index);
  }
  int ListIndex(uint32_t id) const;
  // Spin boxes: the control as a spin box, its range and position.
  QSpinBox* Spin(uint32_t id) const;
  void SetSpinRange(uint32_t id, int low, int high);
  void SetSpinPosition(uint32_t id, int position);
  // Runs action(position) whenever the user moves the spin.
  template <typename Action>
  void OnSpin(uint32_t id, Action action);

  // Posts message to the window the page sits in (the host's tree window or
  // the library's dialog); false when the page has no such window.
  bool PostToTreeWindow(uint32_t message);

  // Enables each of ids.
  void EnableItems(std::initializer_list<uint32_t> ids, bool enabled);
  // Text of an edit as UTF-8.
  std::string FieldText(uint32_t id) const { return ItemText(id).toStdString(); }
  void SetFieldText(uint32_t id, const std::string& text) { SetItemText(id, QString::fromStdString(text)); }

  // The page keeps the index, not the module object: VORNEX_Init may replace
  // the object while the host still holds the pages.
  const int32_t m_module;
  const int32_t m_chip;
  const int32_t m_channel;

 private:
  void ConnectSpin(uint32_t id, std::function<void(int)> action);
  void Touch(uint32_t id);
  bool m_setUp = false;
  std::set<uint32_t> m_touched;
  // Decoding writes the controls; those writes are not user changes.
  bool m_decoding = false;
};

template <typename Action>
void CVornexPage::OnSpin(uint32_t id, Action action) {
  ConnectSpin(id, std::function<void(int)>(action));
}

}  // namespace vornex
