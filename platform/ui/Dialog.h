#pragma once
// A dialog window built from its template: a top-level dialog, or a child
// page inside another window. Controls are reached by their template ids;
// button clicks and edit changes arrive as commands, posted messages and
// window timers as virtual calls, keys pass the dialog's key filter first.

#include <QDialog>

#include <cstdint>
#include <map>
#include <optional>

#include "platform/os/Resources.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/PostedMessage.h"
#include "platform/ui/TimerTable.h"

namespace ui {

// Notification codes of OnCommand, by the platform's numbers.
enum CommandCode : int { kClicked = 0, kSelectionChange = 1, kEditChange = 0x300 };

// Control ids with a meaning of their own.
inline constexpr uint32_t kIdOk = 1;
inline constexpr uint32_t kIdCancel = 2;

class Dialog : public QDialog, public KeyTranslator {
 public:
  Dialog(os::ModuleHandle module, uint32_t templateId);
  ~Dialog() override;

  // Builds the window and its controls from the template (found in the
  // module's "DIALOG" resources), then calls OnInitDialog. A child template
  // (style "child") becomes a child widget of parent, others a top-level
  // dialog over it. False when the template is missing or malformed.
  bool Create(QWidget* parent);
  // Create (when needed), then run modally; the dialog's result.
  int DoModal(QWidget* parent);
  bool Created() const { return created_; }

  uint32_t TemplateId() const { return templateId_; }
  os::ModuleHandle Module() const { return module_; }
  const DialogTemplate& Template() const { return template_; }
  const DialogUnits& Units() const { return *units_; }
  WindowHandle Handle() const { return handle_; }

  // Controls by id; nullptr for an id the template does not have.
  QWidget* Item(uint32_t id) const;
  std::optional<uint32_t> ItemId(const QWidget* widget) const;
  // Puts replacement where the control id was (geometry, id, visibility) and
  // deletes the placeholder; the dialog takes ownership.
  bool SubclassItem(uint32_t id, QWidget* replacement);

  void SetItemText(uint32_t id, const QString& text);
  QString ItemText(uint32_t id) const;
  void CheckItem(uint32_t id, bool checked);
  bool IsItemChecked(uint32_t id) const;
  void EnableItem(uint32_t id, bool enabled);
  bool IsItemEnabled(uint32_t id) const;
  void ShowItem(uint32_t id, bool shown);
  void FocusItem(uint32_t id);
  // Selects the whole text of an edit control.
  void SelectItemText(uint32_t id);

  void SetTimer(uint32_t id, int periodMs) { timers_.Set(id, periodMs); }
  bool KillTimer(uint32_t id) { return timers_.Kill(id); }
  bool TimerRunning(uint32_t id) const { return timers_.Running(id); }
  bool AnyTimerRunning() const { return timers_.Any(); }

  // Ends the dialog: the result for a modal run; a modeless one is hidden.
  void EndDialog(int result) { done(result); }

  // The dialog's usual key handling: a multi-line edit without want-return
  // does not take Enter, it goes to the dialog's default button instead.
  bool PreTranslateKey(QKeyEvent& key, QWidget* target) override;

  // Data exchange: validate and take the controls' values (save) or show the
  // values in the controls. False refuses.
  virtual bool UpdateData(bool save);

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual void OnCommand(uint32_t id, int code);
  virtual void OnMessage(uint32_t message, WParam wParam, LParam lParam);
  virtual void OnTimer(uint32_t id);
  virtual void OnOK();
  virtual void OnCancel();

  bool event(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void reject() override { OnCancel(); }
  void accept() override { OnOK(); }

 private:
  void BuildControls();
  void Connect(QWidget* control, uint32_t id);

  os::ModuleHandle module_;
  uint32_t templateId_;
  DialogTemplate template_;
  std::optional<DialogUnits> units_;
  std::map<uint32_t, QWidget*> items_;
  TimerTable timers_;
  WindowHandle handle_;
  bool created_ = false;
};

// The template with that id from the module's "DIALOG" resources.
std::optional<DialogTemplate> LoadDialogTemplate(os::ModuleHandle module, uint32_t id, std::string* error = nullptr);

inline constexpr char kDialogResourceType[] = "DIALOG";

}  // namespace ui
