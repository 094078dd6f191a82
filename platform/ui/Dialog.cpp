/*
 * Builds a QDialog from a text template loaded from a module's resources and exposes its controls
 * by template id. Create loads and checks the template and sizes the window in DialogUnits
 * measured from the template font. It then makes each control with CreateControl, records it in
 * items_ and wires its Qt signal to OnCommand; OnInitDialog runs last. Posted messages and timer
 * ticks reach OnMessage and OnTimer through event() and timerEvent(), and Qt's accept and reject
 * are routed into OnOK and OnCancel.
 */
#include "platform/ui/Dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "platform/ui/ControlFactory.h"

namespace ui {

// Besides passing parse errors through, this rejects a resource whose DIALOG line names another
// id, e.g. resource 101 holding "DIALOG 102 ...".
std::optional<DialogTemplate> LoadDialogTemplate(os::ModuleHandle module, uint32_t id, std::string* error) {
  os::Resource r;
  if (!os::FindResource(module, kDialogResourceType, id, &r)) {
    if (error) *error = "no dialog template " + std::to_string(id);
    return std::nullopt;
  }
  auto parsed = ParseDialogTemplate({static_cast<const char*>(r.data), r.size}, error);
  if (parsed && parsed->id != id) {
    if (error) *error = "dialog resource " + std::to_string(id) + " holds template " + std::to_string(parsed->id);
    return std::nullopt;
  }
  return parsed;
}

// Nothing visible is built here; the template, size and controls come only from Create.
Dialog::Dialog(os::ModuleHandle module, uint32_t templateId)
    : module_(module), templateId_(templateId), timers_(this), handle_(RegisterWindow(this)) {
  InstallKeyFilter();
}

Dialog::~Dialog() { UnregisterWindow(handle_); }

bool Dialog::Create(QWidget* parent) {
  // A second call returns true without reloading, so DoModal works after an explicit Create.
  if (created_) return true;
  auto parsed = LoadDialogTemplate(module_, templateId_);
  if (!parsed) return false;
  template_ = std::move(*parsed);
  const bool child = template_.Has("child");
  setParent(parent, child ? Qt::Widget : Qt::Dialog);
  const QFont font = DialogFont(template_.fontFace, template_.fontPoints);
  setFont(font);
  // units_ is measured from the same font the window uses, so control geometry scales with it;
  // Units() is only valid after a successful Create.
  units_.emplace(font);
  setWindowTitle(QString::fromStdString(template_.caption));
  const QSize size(units_->ToPixelsX(template_.cx), units_->ToPixelsY(template_.cy));
  // Without the resizable style the size is fixed, and the user cannot resize the window.
  if (template_.Has("resizable")) {
    resize(size);
  } else {
    setFixedSize(size);
  }
  BuildControls();
  // created_ is set before OnInitDialog, so init code in a subclass sees Created() true and can
  // reach every item.
  created_ = true;
  OnInitDialog();
  return true;
}

int Dialog::DoModal(QWidget* parent) {
  // -1 lies outside Qt's Accepted and Rejected results, so it tells the caller that the template
  // could not be loaded.
  if (!Create(parent)) return -1;
  return exec();
}

void Dialog::BuildControls() {
  for (const ControlTemplate& c : template_.controls) {
    QWidget* w = CreateControl(c, this);
    // Template geometry is in dialog units; ToPixels turns it into a pixel rectangle relative to
    // the dialog.
    w->setGeometry(units_->ToPixels(c.x, c.y, c.cx, c.cy));
    if (c.Has("invisible")) w->hide();
    if (c.id != 0xFFFF) items_[c.id] = w;  // 0xFFFF: static texts nobody addresses
    Connect(w, c.id);
  }
  // Group boxes are lowered once all controls exist, so a frame never covers controls that were
  // created before it.
  for (auto* g : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) g->lower();
}

// The signal depends on the widget type: clicks, user edits of line edits (textEdited, so
// programmatic text makes no command), any text change of plain-text edits, and combo activations.
// Other widgets send no commands.
void Dialog::Connect(QWidget* control, uint32_t id) {
  if (auto* b = dynamic_cast<QAbstractButton*>(control)) {
    connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, kClicked); });
  } else if (auto* e = dynamic_cast<QLineEdit*>(control)) {
    connect(e, &QLineEdit::textEdited, this, [this, id] { OnCommand(id, kEditChange); });
  } else if (auto* e = dynamic_cast<QPlainTextEdit*>(control)) {
    connect(e, &QPlainTextEdit::textChanged, this, [this, id] { OnCommand(id, kEditChange); });
  } else if (auto* c = dynamic_cast<QComboBox*>(control)) {
    connect(c, &QComboBox::activated, this, [this, id] { OnCommand(id, kSelectionChange); });
  }
}

QWidget* Dialog::Item(uint32_t id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

// This is a linear search, because the map is keyed by id; controls with id 0xFFFF are never
// registered and give nullopt.
std::optional<uint32_t> Dialog::ItemId(const QWidget* widget) const {
  for (const auto& [id, w] : items_)
    if (w == widget) return id;
  return std::nullopt;
}

// The replacement takes the old control's geometry, state and stacking slot and follows it in tab
// order. The old widget is then deleted along with its signal connections, and the replacement
// gets no OnCommand connection here.
bool Dialog::SubclassItem(uint32_t id, QWidget* replacement) {
  QWidget* old = Item(id);
  if (!old || !replacement) return false;
  replacement->setParent(this);
  replacement->setGeometry(old->geometry());
  replacement->setVisible(!old->isHidden());
  replacement->setEnabled(old->isEnabled());
  replacement->setProperty(kControlIdProperty, id);
  replacement->stackUnder(old);
  setTabOrder(old, replacement);
  items_[id] = replacement;
  delete old;
  return true;
}

// A non-editable combo box fails its branch and falls through to setWindowTitle. A spin box takes
// text.toInt(), which is 0 for non-numbers, and an unknown id does nothing.
void Dialog::SetItemText(uint32_t id, const QString& text) {
  QWidget* w = Item(id);
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = dynamic_cast<QLabel*>(w)) l->setText(text);
  else if (auto* e = dynamic_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* p = dynamic_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
  else if (auto* g = dynamic_cast<QGroupBox*>(w)) g->setTitle(text);
  else if (auto* c = dynamic_cast<QComboBox*>(w); c && c->isEditable()) c->setEditText(text);
  else if (auto* s = dynamic_cast<QSpinBox*>(w)) s->setValue(text.toInt());
  else if (w) w->setWindowTitle(text);
}

// Unlike SetItemText, this reports the current text of any combo box, editable or not.
QString Dialog::ItemText(uint32_t id) const {
  QWidget* w = Item(id);
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = dynamic_cast<QLabel*>(w)) return l->text();
  if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->text();
  if (auto* p = dynamic_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* g = dynamic_cast<QGroupBox*>(w)) return g->title();
  if (auto* c = dynamic_cast<QComboBox*>(w)) return c->currentText();
  if (auto* s = dynamic_cast<QSpinBox*>(w)) return QString::number(s->value());
  return w ? w->windowTitle() : QString();
}

// The button is made checkable first, so a plain push button can be checked too; non-buttons
// ignore the call.
void Dialog::CheckItem(uint32_t id, bool checked) {
  if (auto* b = dynamic_cast<QAbstractButton*>(Item(id))) {
    b->setCheckable(true);
    b->setChecked(checked);
  }
}

bool Dialog::IsItemChecked(uint32_t id) const {
  auto* b = dynamic_cast<QAbstractButton*>(Item(id));
  return b && b->isChecked();
}

void Dialog::EnableItem(uint32_t id, bool enabled) {
  if (QWidget* w = Item(id)) w->setEnabled(enabled);
}

bool Dialog::IsItemEnabled(uint32_t id) const {
  QWidget* w = Item(id);
  return w && w->isEnabled();
}

void Dialog::ShowItem(uint32_t id, bool shown) {
  if (QWidget* w = Item(id)) w->setVisible(shown);
}

void Dialog::FocusItem(uint32_t id) {
  if (QWidget* w = Item(id)) w->setFocus(Qt::OtherFocusReason);
}

void Dialog::SelectItemText(uint32_t id) {
  QWidget* w = Item(id);
  if (auto* e = dynamic_cast<QLineEdit*>(w)) e->selectAll();
  else if (auto* p = dynamic_cast<QPlainTextEdit*>(w)) p->selectAll();
}

// Only a Return or Enter key press in a plain-text edit without the want-return property is taken;
// everything else returns false for normal handling.
bool Dialog::PreTranslateKey(QKeyEvent& key, QWidget* target) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  auto* edit = dynamic_cast<QPlainTextEdit*>(target);
  if (!enter || !edit || edit->property(kWantReturnProperty).toBool() || key.type() != QEvent::KeyPress)
    return false;
  // Enter in a multi-line edit without want-return presses the default button.
  for (auto* b : findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  // Enter is consumed even when no default button is visible and enabled, so it never inserts a
  // newline in such an edit.
  return true;
}

// The base exchange accepts without doing anything, so OnOK ends the dialog unless a subclass's
// UpdateData refuses.
bool Dialog::UpdateData(bool) { return true; }

void Dialog::OnCommand(uint32_t id, int code) {
  // By default only clicks on the OK and Cancel ids end the dialog; other ids and codes are left
  // to subclasses.
  if (code != kClicked) return;
  if (id == kIdOk) OnOK();
  else if (id == kIdCancel) OnCancel();
}

void Dialog::OnMessage(uint32_t, WParam, LParam) {}

void Dialog::OnTimer(uint32_t) {}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(QDialog::Accepted);
}

void Dialog::OnCancel() { EndDialog(QDialog::Rejected); }

bool Dialog::event(QEvent* e) {
  // Posted messages arrive as their own event type and are consumed here; every other event goes
  // to QDialog.
  if (e->type() == PostedMessageEvent::EventType()) {
    const auto* m = static_cast<PostedMessageEvent*>(e);
    OnMessage(m->Message(), m->W(), m->L());
    return true;
  }
  return QDialog::event(e);
}

void Dialog::timerEvent(QTimerEvent* e) {
  // A Qt timer id from the table maps back to the caller's timer id, and the tick is delivered
  // only when Due says so, otherwise dropped; other Qt timers go to QDialog.
  if (auto id = timers_.Find(e->timerId())) {
    if (timers_.Due(*id)) OnTimer(*id);
    return;
  }
  QDialog::timerEvent(e);
}

}  // namespace ui
